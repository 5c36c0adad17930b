#pragma once
// The read-only configuration the build writes into the application's information
// file (platform/AppInfoValues.hpp, generated): the support address, the product site
// and the update feed. Each value is read once per process.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace AppConfig {

inline constexpr std::string_view supportEmailKey = "ZerithSupportEmail";
inline constexpr std::string_view siteURLKey = "ZerithSiteURL";
/// The two keys the updater reads: the feed's address and the key its updates are signed with.
inline constexpr std::string_view updateFeedKey = "ZerithUpdateFeedURL";
inline constexpr std::string_view updatePublicKeyKey = "ZerithUpdatePublicKey";

/// An information file: keys to texts.
using Info = std::map<std::string, std::string, std::less<>>;

/// The information file the build wrote.
const Info& builtInfo();

/// The value of `key` in `info`: nothing when missing, empty, or containing
/// "PLACEHOLDER" anywhere (exact capitals); otherwise the text unchanged.
std::optional<std::string> infoString(const Info& info, std::string_view key);
/// Whether `text` parses as an absolute address: a scheme ("https", "mailto", …), ":",
/// then at least one character, all of them printable ASCII that an address may hold
/// (no blanks, no "<>\"{}|\\^`"), every "%" followed by two hexadecimal digits.
bool isAddress(std::string_view text);

std::optional<std::string> supportEmail(const Info& info);
/// The site address; nothing when absent or when it does not parse.
std::optional<std::string> siteURL(const Info& info);
/// True when both update keys carry real values.
bool updateFeedConfigured(const Info& info);

// The values of this build, computed once.
std::optional<std::string> infoString(std::string_view key);
const std::optional<std::string>& supportEmail();
const std::optional<std::string>& siteURL();
bool updateFeedConfigured();

}  // namespace AppConfig
