#pragma once
// The program this process runs, and the programs shipped with it, as /proc names it. They stand
// in one of two layouts: the build's, every program in one folder (app/, with the widget in
// widget/), or an installation's, the programs a user starts in <prefix>/bin and the programs they
// start (ZerithApp, the readers) in <prefix>/libexec/zerith; the shipped documents lie under
// <prefix>/share/doc/zerith, the build's under <build>/share/doc/zerith.
#include <filesystem>
#include <string_view>

namespace OwnProgram {

/// The running executable; empty where /proc does not say it.
std::filesystem::path path();
/// The program `name` of the same build or installation as the executable in `executableFolder`:
/// in that folder, else in the installation's other program folder (bin/ and libexec/zerith/ see
/// each other) where it is there; in that folder where it is found nowhere.
std::filesystem::path besideFolder(const std::filesystem::path& executableFolder, std::string_view name);
/// The program `name` of the running executable's build or installation (besideFolder); `name`
/// alone where the executable's folder is unknown.
std::filesystem::path beside(std::string_view name);
/// The folder under which the build or installation of the executable in `executableFolder`
/// keeps share/: the prefix of bin/ or libexec/zerith/, the build folder of app/ or widget/.
std::filesystem::path prefixOf(const std::filesystem::path& executableFolder);

}  // namespace OwnProgram
