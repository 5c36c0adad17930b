#include "texts/Catalog.hpp"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include "model/Formatting.hpp"
#include "model/Locale.hpp"
#include "texts/PlatformWords.hpp"

namespace Meaning {
namespace {

std::vector<const Entry*>& registry() {
  static std::vector<const Entry*> entries;
  return entries;
}

struct Tables {
  std::shared_mutex mutex;
  std::map<std::string, std::map<std::string, std::string>> byLanguage;
};

Tables& tables() {
  static Tables t;
  return t;
}

enum class Kind { text, integer };

struct Placeholder {
  size_t start;
  size_t length;
  Kind kind;
  int position;  // 0 when not positional
};

// Parses the placeholders of a format; nothing when it holds a malformed one.
std::optional<std::vector<Placeholder>> parse(const std::string& f) {
  std::vector<Placeholder> out;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    size_t j = i + 1;
    if (j < f.size() && f[j] == '%') {
      ++i;
      continue;
    }
    int position = 0;
    size_t k = j;
    while (k < f.size() && f[k] >= '0' && f[k] <= '9') ++k;
    if (k > j && k < f.size() && f[k] == '$') {
      // A position no argument list can reach makes the format malformed (and must not overflow).
      for (size_t d = j; d < k; ++d) {
        position = position * 10 + (f[d] - '0');
        if (position > 1000) return std::nullopt;
      }
      if (position <= 0) return std::nullopt;
      j = k + 1;
    }
    if (f.compare(j, 1, "@") == 0) {
      out.push_back({i, j + 1 - i, Kind::text, position});
      i = j;
    } else if (f.compare(j, 3, "lld") == 0) {
      out.push_back({i, j + 3 - i, Kind::integer, position});
      i = j + 2;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// Whole numbers for "%lld", in the numbers of the figures beside them (`Formatting::locale()`),
// so that one sentence has one digit system and one grouping. Formatters are kept per locale
// and thread.
std::string localInteger(long long value) {
  thread_local std::map<std::string, icu::number::LocalizedNumberFormatter> formatters;
  const std::string id = Formatting::locale().numbers();
  auto found = formatters.find(id);
  if (found == formatters.end()) {
    if (formatters.size() > 16) formatters.clear();
    found = formatters
                .emplace(id, icu::number::NumberFormatter::withLocale(icu::Locale(id.c_str()))
                                 .precision(icu::number::Precision::integer())
                                 .grouping(UNUM_GROUPING_AUTO))
                .first;
  }
  UErrorCode status = U_ZERO_ERROR;
  auto result = found->second.formatInt(value, status);
  icu::UnicodeString text = result.toString(status);
  if (U_FAILURE(status)) return std::to_string(value);
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Whether a text holds a placeholder ("%@", "%lld", "%1$@" …); "%%" and a lone "%" are none.
bool hasPlaceholder(const std::string& f) {
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    size_t j = i + 1;
    if (j < f.size() && f[j] == '%') {
      ++i;
      continue;
    }
    size_t k = j;
    while (k < f.size() && f[k] >= '0' && f[k] <= '9') ++k;
    if (k > j && k < f.size() && f[k] == '$') j = k + 1;
    if (f.compare(j, 1, "@") == 0 || f.compare(j, 3, "lld") == 0) return true;
  }
  return false;
}

// The tables to ask, most specific first: for each preferred language its identifier without
// keywords, then without variant, region and script in turn ("zh_Hant_TW" → "zh_Hant" → "zh").
std::vector<std::string> lookupChain() {
  std::vector<std::string> chain;
  auto add = [&](std::string id) {
    if (!id.empty() && std::find(chain.begin(), chain.end(), id) == chain.end()) chain.push_back(std::move(id));
  };
  for (const std::string& id : Locale::preferredLanguages()) {
    const icu::Locale locale(id.c_str());
    const std::string language = locale.getLanguage();
    if (language.empty()) continue;
    const std::string script = locale.getScript();
    const std::string region = locale.getCountry();
    const std::string variant = locale.getVariant();
    std::string base = language + (script.empty() ? "" : "_" + script);
    add(locale.getBaseName());
    if (!region.empty()) {
      if (!variant.empty()) add(base + "_" + region);
      // The region without the script only when no script was named: "zh_Hans_TW" is no "zh_TW".
      if (!script.empty()) add(base);
      else add(base + "_" + region);
    }
    add(base);
    add(language);
  }
  return chain;
}

}  // namespace

Entry::Entry(const char* k, const char* e) : key(k), english(PlatformWords::english(k, e)) {
  registry().push_back(this);
}

const std::vector<const Entry*>& allEntries() { return registry(); }

std::optional<std::string> format(const std::string& f, const std::vector<Arg>& args) {
  auto placeholders = parse(f);
  if (!placeholders) return std::nullopt;
  const bool positional = !placeholders->empty() && placeholders->front().position > 0;
  std::vector<bool> used(args.size(), false);
  std::string out;
  size_t last = 0;
  int next = 0;
  auto appendLiteral = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      out += f[i];
      if (f[i] == '%' && i + 1 < to && f[i + 1] == '%') ++i;
    }
  };
  for (const auto& p : *placeholders) {
    if ((p.position > 0) != positional) return std::nullopt;
    const int index = positional ? p.position - 1 : next++;
    if (index < 0 || static_cast<size_t>(index) >= args.size()) return std::nullopt;
    const Arg& arg = args[static_cast<size_t>(index)];
    if ((p.kind == Kind::text) != std::holds_alternative<std::string>(arg)) return std::nullopt;
    appendLiteral(last, p.start);
    if (p.kind == Kind::text) out += std::get<std::string>(arg);
    else out += localInteger(std::get<long long>(arg));
    used[static_cast<size_t>(index)] = true;
    last = p.start + p.length;
  }
  appendLiteral(last, f.size());
  for (bool u : used)
    if (!u) return std::nullopt;
  return out;
}

std::string localized(const Entry& entry, std::initializer_list<Arg> args) {
  return localized(entry, std::vector<Arg>(args));
}

std::string localized(const Entry& entry, const std::vector<Arg>& args) {
  std::optional<std::string> translated;
  {
    auto& t = tables();
    std::shared_lock lock(t.mutex);
    if (!t.byLanguage.empty()) {
      // The first table that has the key; one that lacks it passes the question on.
      for (const std::string& lang : lookupChain()) {
        auto table = t.byLanguage.find(lang);
        if (table == t.byLanguage.end()) continue;
        auto found = table->second.find(entry.key);
        if (found == table->second.end()) continue;
        translated = found->second;
        break;
      }
    }
  }
  if (args.size() == 0) {
    // A default without arguments has no placeholder, so a translation with one is malformed.
    if (translated && !hasPlaceholder(*translated)) return *translated;
    return entry.english;
  }
  if (translated) {
    if (auto filled = format(*translated, args)) return *filled;
  }
  if (auto filled = format(entry.english, args)) return *filled;
  return entry.english;  // a default always matches its own arguments; this is only a guard
}

std::string joinSentences(const std::vector<std::optional<std::string>>& parts) {
  static const std::string ideographicFullStop = "\u3002";
  static const std::string fullwidthRightParen = "\uFF09";
  auto endsWith = [](const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  std::string result;
  for (const auto& part : parts) {
    if (!part || part->empty()) continue;
    if (!result.empty() && !endsWith(result, ideographicFullStop) && !endsWith(result, fullwidthRightParen))
      result += ' ';
    result += *part;
  }
  return result;
}

void installTable(const std::string& language, std::map<std::string, std::string> table) {
  auto& t = tables();
  std::unique_lock lock(t.mutex);
  if (table.empty()) t.byLanguage.erase(language);
  else t.byLanguage[language] = std::move(table);
}

std::vector<std::string> languages() {
  std::vector<std::string> out{"en"};
  auto& t = tables();
  std::shared_lock lock(t.mutex);
  for (const auto& [language, table] : t.byLanguage)
    if (language != "en") out.push_back(language);
  return out;
}

}  // namespace Meaning
