#pragma once
// Three small bridges to the desktop: starting the application at login (an XDG
// autostart desktop entry), the support e-mail link, and opening the desktop's
// notification settings.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LoginItem {

enum class Status { on, off, needsApproval };

/// "$XDG_CONFIG_HOME/autostart" when that is absolute, else "<home>/.config/autostart".
std::filesystem::path autostartFolder(const std::optional<std::filesystem::path>& xdgConfigHome,
                                      const std::optional<std::filesystem::path>& home);
/// The folder of this process's environment.
std::filesystem::path autostartFolder();
/// The entry's file name: the application's identifier with ".desktop".
std::string entryFileName();

/// One argument of an Exec line: "%" doubled; quoted in double quotes when it is empty or
/// holds a reserved character (blank, tab, newline, " ' \ > < ~ | & ; $ * ? # ( ) `), with
/// " ` $ \ inside the quotes escaped by a backslash.
std::string quoteExecArgument(std::string_view argument);
/// A string value of a desktop entry: "\" as "\\", newline, tab and carriage return as
/// "\n", "\t", "\r".
std::string escapeValue(std::string_view value);
/// The autostart entry that starts `command` (the executable's absolute path first).
std::string desktopEntry(const std::vector<std::string>& command);

/// `on` when the entry exists and is neither hidden ("Hidden=true") nor switched off
/// ("X-GNOME-Autostart-enabled=false"); `off` otherwise. An autostart entry needs no
/// approval on this platform, so `needsApproval` does not arise here.
Status status(const std::filesystem::path& folder = autostartFolder());
/// On writes the entry for `command` (atomically, folders created); off deletes it (a
/// missing entry is no error). Throws the file system's error.
void set(bool on, const std::vector<std::string>& command, const std::filesystem::path& folder = autostartFolder());
/// The program the entry starts: the first argument of its Exec line, with the string escapes,
/// the quotes and "%%" undone; nothing without an entry or an Exec line.
std::optional<std::string> entryProgram(const std::filesystem::path& folder = autostartFolder());
/// With the entry on and naming by its absolute path a program that is gone (its installation
/// removed, its build folder moved), writes the entry again for `command`, so that the login
/// starts the application that runs now. An entry that is off, or names a program that is there
/// or one to look up on the PATH, stays as it is. True when it wrote the entry. Throws the file
/// system's error.
bool renew(const std::vector<std::string>& command, const std::filesystem::path& folder = autostartFolder());
/// The command that starts the application: the absolute path of Zerith beside this
/// executable (the windows run in a program of their own), else this executable.
std::vector<std::string> ownCommand();

/// "mailto:<address>?subject=<product> support", percent-encoded; nothing without an address.
std::optional<std::string> supportMailLink(const std::optional<std::string>& supportEmail);
/// The link of this build's support address, computed once.
const std::optional<std::string>& supportMailLink();

/// A desktop's settings program and the arguments that open its notifications page.
struct SettingsProgram {
  std::string path;
  std::vector<std::string> arguments;
};
/// The programs tried in order: GNOME's, then KDE's.
const std::vector<SettingsProgram>& notificationSettingsPrograms();
/// Starts the first program that exists and can be run, detached, with no input or output;
/// its outcome is not awaited. False when none could be started.
bool openNotificationSettings(const std::vector<SettingsProgram>& programs = notificationSettingsPrograms());

}  // namespace LoginItem
