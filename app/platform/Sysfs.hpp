#pragma once
// Reading the small attribute files of sysfs (and of fake trees shaped like it).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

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
}  // namespace Sysfs
