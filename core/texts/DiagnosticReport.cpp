#include "texts/DiagnosticReport.hpp"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cctype>
#include <deque>

#include "texts/MeaningReport.hpp"

namespace {

bool wordCharacter(UChar32 c) { return u_isalnum(c) || c == '_'; }

/// Whether `name` stands in `line` as a whole word, letter case folded.
bool namesWord(const std::string& line, const std::string& name) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(line);
  icu::UnicodeString word = icu::UnicodeString::fromUTF8(name);
  text.foldCase();
  word.foldCase();
  if (word.isEmpty()) return false;
  for (int32_t at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
    const int32_t end = at + word.length();
    const bool before = at > 0 && wordCharacter(text.char32At(text.moveIndex32(at, -1)));
    const bool after = end < text.length() && wordCharacter(text.char32At(end));
    if (!before && !after) return true;
  }
  return false;
}

/// Where a path ends: the end of the line, a blank, or punctuation that does not belong to it.
bool endsPath(char c) {
  static const std::string enders = "/\"'`,;:()[]{}<>|";
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || enders.find(c) != std::string::npos;
}

/// Whether a path may start after `c`: not inside another name or path.
bool startsPath(char c) {
  return !(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '/' ||
           static_cast<unsigned char>(c) >= 0x80);
}

std::string shortenHome(const std::string& line, std::string home) {
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  if (home.empty() || home == "/") return line;
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = line.find(home); at != std::string::npos; at = line.find(home, at + 1)) {
    const std::size_t end = at + home.size();
    if (at < from) continue;
    if ((at == 0 || startsPath(line[at - 1])) && (end == line.size() || endsPath(line[end]))) {
      out.append(line, from, at - from);
      out += '~';
      from = end;
    }
  }
  out.append(line, from, std::string::npos);
  return out;
}

}  // namespace

namespace DiagnosticReport {

std::string limit(const std::optional<LimitState>& state) {
  if (!state) return "unknown";
  if (auto on = state->as<LimitState::On>()) return "on at " + std::to_string(on->percent) + "%";
  if (state->is<LimitState::Off>()) return "off";
  return "unknown";
}

std::optional<std::string> redact(const std::string& line, const Private& names) {
  std::string shortened = line;
  for (const std::string& home : names.homes) shortened = shortenHome(std::move(shortened), home);
  for (const std::string& computer : names.computers)
    if (!computer.empty() && namesWord(shortened, computer)) return std::nullopt;
  if (!names.user.empty() && namesWord(shortened, names.user)) return std::nullopt;
  return shortened;
}

std::string withoutMacOSPrefix(const std::string& version) {
  constexpr std::string_view prefix = "macOS ";
  return version.starts_with(prefix) ? version.substr(prefix.size()) : version;
}

std::string build(const Header& header, const std::vector<std::string>& lines, const Private& names) {
  // The build number in brackets, where the build has one.
  std::string out = "Zerith " + header.app + (header.build.empty() ? "" : " (" + header.build + ")") + "\n";
  out += header.macOS + "\n";
  // What the machine does not say is left out, and a model its name already gives.
  std::string machine;
  for (const std::string* part : {&header.macName, &header.model, &header.chip})
    if (!part->empty() && !(part == &header.model && *part == header.macName))
      machine += (machine.empty() ? "" : ", ") + *part;
  out += Meaning::Diagnostics::field(Meaning::Diagnostics::mac(), machine) + "\n";
  out += Meaning::Diagnostics::field(Meaning::Diagnostics::limit(), header.limit) + "\n";
  out += Meaning::Diagnostics::field(Meaning::Diagnostics::limitSwitch(), header.control) + "\n";
  out += Meaning::Diagnostics::field(Meaning::Diagnostics::level(), header.level) + "\n";
  out += Meaning::Diagnostics::field(Meaning::Diagnostics::session(), header.session) + "\n";
  out += "\n";
  // Every line is filtered before the last `cap` are taken.
  std::deque<std::string> kept;
  for (const std::string& line : lines) {
    if (auto shown = redact(line, names)) {
      kept.push_back(std::move(*shown));
      if (kept.size() > cap) kept.pop_front();
    }
  }
  for (const std::string& line : kept) out += line + "\n";
  if (!kept.empty()) out += "\n";
  out += Meaning::Diagnostics::footer();
  return out;
}

}  // namespace DiagnosticReport
