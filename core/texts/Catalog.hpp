#pragma once
// The text catalog's mechanism: every sentence the system shows is one Entry,
// a literal dotted key with its English default, looked up in the string
// table of the process's language and filled with its arguments.
//
// Declare entries at namespace scope in the .cpp of their topic:
//
//   MEANING_TEXT(kHotTitle, "alert.hot.title", "Running hot while charging");
//   return Meaning::localized(kHotTitle);
//   return Meaning::localized(kLowTitle, {Formatting::percent(20)});   // "%@"
//   return Meaning::localized(kWakes, {3LL});                           // "%lld"
//
// Every entry registers itself, so `Meaning::allEntries()` lists the whole catalog. A text that
// names the Mac or macOS registers with its Linux wording from `PlatformWords` (texts/PlatformWords.hpp).
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Meaning {

/// A title and the sentence(s) under it; travels together (alert title and body, card heading and text).
struct Line {
  std::string title;
  std::string detail;
  bool operator==(const Line&) const = default;
};

/// One catalog text: a literal key and its English default, in format form where
/// values are inserted ("%@" a text, "%lld" a whole number, "%%" a literal percent).
/// `english` is the default on this system: the given one, or its Linux wording.
struct Entry {
  const char* key;
  const char* english;
  Entry(const char* key, const char* english);
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
};

/// A value inserted into a text: a text for "%@", a whole number for "%lld".
using Arg = std::variant<std::string, long long>;

/// The text of `entry` in the current language, with `args` inserted.
/// Without arguments the text is returned as it stands; with arguments it is a format whose
/// whole numbers are written in the numbers of the figures, `Formatting::locale()` ("1,000" in en_US).
/// A translation whose placeholders do not match the default's falls back to the default.
std::string localized(const Entry& entry, std::initializer_list<Arg> args = {});
std::string localized(const Entry& entry, const std::vector<Arg>& args);

/// Fills a format: "%@", "%lld" (in the numbers of `Formatting::locale()`), positional "%1$@" / "%2$lld", "%%". Nothing when the
/// format's placeholders do not match the arguments in number and kind.
std::optional<std::string> format(const std::string& format, const std::vector<Arg>& args);

/// Optional sentences joined into one paragraph: absent and empty ones dropped, one space
/// between the rest, none after an ideographic full stop or a fullwidth right parenthesis.
std::string joinSentences(const std::vector<std::optional<std::string>>& parts);

/// Every entry of the catalog, in registration order (the same key may appear more than once).
const std::vector<const Entry*>& allEntries();

/// Installs the string table of a language ("de", or "pt_BR"); an empty map removes it.
/// A lookup asks, for each of `Locale::preferredLanguages()`, the table of its identifier, then
/// those without variant, region and script in turn ("zh_Hant_TW", "zh_Hant", "zh"); the first
/// table that has the key answers, else the English default does.
void installTable(const std::string& language, std::map<std::string, std::string> table);

/// The languages the catalog can speak: "en" (compiled in) first, then every installed table's.
std::vector<std::string> languages();

}  // namespace Meaning

#define MEANING_TEXT(name, key, english) static const ::Meaning::Entry name{key, english}
