/*
 * Locates programs by the names of folders, without any configured prefix. `beside` takes the
 * folder of the executable that `path` reads and lets `besideFolder` choose between the two
 * program folders. Nothing is cached, so each call reads the link again.
 */
#include "platform/OwnProgram.hpp"

#include <system_error>

namespace OwnProgram {

namespace {

/// An installation's folder of the programs that the programs in bin/ start.
constexpr std::string_view kLibexecFolder = "libexec/zerith";

/// Whether `folder` is an installation's libexec/zerith.
bool isLibexecFolder(const std::filesystem::path& folder) {
  // Only the last two components count. A trailing slash would leave `filename()` empty and match
  // nothing.
  return folder.filename() == "zerith" && folder.parent_path().filename() == "libexec";
}

}  // namespace

std::filesystem::path path() {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self;
}

std::filesystem::path besideFolder(const std::filesystem::path& executableFolder, std::string_view name) {
  const auto same = executableFolder / name;
  std::filesystem::path other;
  // From /opt/z/bin the second candidate is under /opt/z/libexec/zerith, and the reverse; from
  // other folders `other` stays empty.
  if (executableFolder.filename() == "bin")
    other = executableFolder.parent_path() / kLibexecFolder / name;
  else if (isLibexecFolder(executableFolder))
    other = executableFolder.parent_path().parent_path() / "bin" / name;
  std::error_code error;
  // The executable's own folder wins when both have the program.
  if (!other.empty() && !std::filesystem::exists(same, error) && std::filesystem::exists(other, error)) return other;
  return same;
}

std::filesystem::path beside(std::string_view name) {
  const auto self = path();
  if (self.empty()) return std::filesystem::path(name);
  return besideFolder(self.parent_path(), name);
}

std::filesystem::path prefixOf(const std::filesystem::path& executableFolder) {
  if (isLibexecFolder(executableFolder)) return executableFolder.parent_path().parent_path();
  return executableFolder.parent_path();
}

}  // namespace OwnProgram
