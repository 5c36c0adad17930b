#pragma once
// Reading the small attribute files of sysfs (and of fake trees shaped like it).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sysfs {
/// The file's text without surrounding white space (a sysfs value ends with a line feed);
/// nothing when the file cannot be read. Reads at most 4 KiB.
std::optional<std::string> text(const std::filesystem::path& file);
/// The file's text as a whole decimal number (optional sign); nothing when unreadable or not one.
std::optional<std::int64_t> integer(const std::filesystem::path& file);
/// Like `integer`, but says why a value could not be had (the system's error text,
/// or "not a whole number: …") instead of giving nothing.
std::optional<std::int64_t> integer(const std::filesystem::path& file, std::string& whyNot);
/// Parses a whole decimal number with an optional sign, surrounded by nothing else.
std::optional<std::int64_t> parseInteger(std::string_view text);

/// The file itself is a regular file and not a symbolic link (the folders above it may be links,
/// as every supply folder under class/power_supply is).
bool isPlainFile(const std::filesystem::path& file);
/// A name that stays one path component: not empty, not "." or "..", no "/" and no control
/// character.
bool isOneComponent(std::string_view name);

/// A choice attribute such as "usb_type" or "charge_types": the words, and the one in brackets.
struct Choices {
  std::vector<std::string> offered;   // every word, brackets removed, in order
  std::optional<std::string> active;  // the word in brackets, if one is
  bool offers(std::string_view word) const;
};
/// "Trickle Fast [Standard] Custom" gives all four, "Standard" active. Words are separated by
/// white space.
Choices choices(std::string_view text);
}  // namespace Sysfs
