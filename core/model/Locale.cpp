#include "model/Locale.hpp"

#include <cstdlib>

#include <unicode/locid.h>

namespace {

// ICU reads the C and POSIX locales as "en_US_POSIX", whose numbers have no grouping
// and whose currency amounts read "$ 1299": the system writes them as "en_US".
std::string withoutPOSIX(const icu::Locale& locale) {
  const std::string name = locale.getName();
  if (locale.isBogus() || name.empty() || name == "c" || name == "C" ||
      (std::string_view(locale.getVariant()) == "POSIX" && std::string_view(locale.getLanguage()) == "en"))
    return "en_US";
  return name;
}

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// The locale of one category: LC_ALL, then the category's own variable, then LANG.
// Without any of these (or when only the texts' variable is set) it is the texts' locale.
std::string categoryLocale(const char* variable, const std::string& texts) {
  for (const char* name : {"LC_ALL", variable}) {
    if (auto value = environment(name))
      if (auto id = Locale::fromPOSIX(*value)) return *id;
  }
  if (environment("LC_MESSAGES")) {
    if (auto lang = environment("LANG"))
      if (auto id = Locale::fromPOSIX(*lang)) return *id;
  }
  return texts;
}

// The texts' locale: ICU's default, which ICU reads from LC_ALL, LC_MESSAGES and LANG. ICU
// takes a variable that is set but empty as the root locale (an empty name), where glibc skips
// it and reads the next one: then the texts' locale is read here as glibc reads it.
std::string textsLocale() {
  const icu::Locale& icuDefault = icu::Locale::getDefault();
  if (*icuDefault.getName()) return withoutPOSIX(icuDefault);
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (auto value = environment(name)) return Locale::fromPOSIX(*value).value_or("en_US");
  return "en_US";
}

}  // namespace

Locale Locale::current() {
  const std::string texts = textsLocale();
  std::string numbers = categoryLocale("LC_NUMERIC", texts);
  std::string time = categoryLocale("LC_TIME", texts);
  return Locale(texts, numbers == texts ? std::string() : std::move(numbers),
                time == texts ? std::string() : std::move(time));
}

std::optional<std::string> Locale::fromPOSIX(std::string_view name) {
  // language[_territory][.codeset][@modifier]
  std::string_view modifier;
  if (auto at = name.find('@'); at != std::string_view::npos) {
    modifier = name.substr(at + 1);
    name = name.substr(0, at);
  }
  if (auto dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  if (name == "C" || name == "POSIX") return "en_US";
  if (name.empty()) return std::nullopt;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-')) return std::nullopt;
  std::string id(name);
  // The script modifiers; others (such as "euro") say nothing ICU needs.
  const auto under = id.find('_');
  const std::string language = id.substr(0, under);
  const std::string rest = under == std::string::npos ? std::string() : id.substr(under);
  if (modifier == "latin") id = language + "_Latn" + rest;
  else if (modifier == "cyrillic") id = language + "_Cyrl" + rest;
  else if (modifier == "devanagari") id = language + "_Deva" + rest;
  const icu::Locale locale(id.c_str());
  if (locale.isBogus() || !*locale.getLanguage()) return std::nullopt;
  return withoutPOSIX(locale);
}

std::vector<std::string> Locale::preferredLanguages() {
  std::vector<std::string> out;
  if (auto list = environment("LANGUAGE")) {
    size_t start = 0;
    while (start <= list->size()) {
      size_t end = list->find(':', start);
      if (end == std::string::npos) end = list->size();
      if (auto id = fromPOSIX(std::string_view(*list).substr(start, end - start))) out.push_back(*id);
      start = end + 1;
    }
  }
  out.push_back(current().identifier);
  return out;
}

std::string Locale::language() const { return icu::Locale(identifier.c_str()).getLanguage(); }

std::string Locale::region() const { return icu::Locale(identifier.c_str()).getCountry(); }
