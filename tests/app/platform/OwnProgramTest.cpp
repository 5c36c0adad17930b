// The programs find each other in the build's layout (one folder) and in an installation's
// (bin/ and libexec/zerith/), from either side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.hpp"
#include "platform/OwnProgram.hpp"

namespace {

// Lookup is checked against empty files in a temporary tree, so only a file's presence and place
// can decide the result, not its content.
TEST(OwnProgram, FindsTheOtherProgramsInTheBuildAndInAnInstallation) {
  TempDir dir;
  // Each top folder is a separate layout. "both" holds ZerithApp in bin/ and in libexec/zerith/,
  // which shows which place wins. "lone" has no ZerithDeviceReader in either place, which
  // exercises the fallback.
  for (const char* program : {"build/app/ZerithApp", "build/app/Zerith", "usr/bin/Zerith", "usr/libexec/zerith/ZerithApp",
                              "usr/libexec/zerith/ZerithCalendarReader", "both/bin/ZerithApp",
                              "both/libexec/zerith/ZerithApp", "lone/bin/Zerith", "lone/libexec/zerith/ZerithApp"})
    dir.write(program, "");
  // A decoy: two levels up from libexec/other there is a bin/ZerithApp, so a lookup that ignored
  // the folder's own name would wrongly return it.
  std::filesystem::create_directories(dir.path / "other" / "libexec" / "other");
  dir.write("other/bin/ZerithApp", "");
  struct Case {
    const char* what;
    std::filesystem::path folder;
    const char* name;
    std::filesystem::path found;
  };
  const std::vector<Case> cases{
      {"the build, beside it", dir.path / "build/app", "ZerithApp", dir.path / "build/app/ZerithApp"},
      {"installed, bin/ to libexec/zerith/", dir.path / "usr/bin", "ZerithApp", dir.path / "usr/libexec/zerith/ZerithApp"},
      {"installed, libexec/zerith/ to bin/", dir.path / "usr/libexec/zerith", "Zerith", dir.path / "usr/bin/Zerith"},
      {"installed, a reader beside the application", dir.path / "usr/libexec/zerith", "ZerithCalendarReader",
       dir.path / "usr/libexec/zerith/ZerithCalendarReader"},
      {"the same folder first", dir.path / "both/bin", "ZerithApp", dir.path / "both/bin/ZerithApp"},
      {"found nowhere: the same folder", dir.path / "lone/bin", "ZerithDeviceReader", dir.path / "lone/bin/ZerithDeviceReader"},
      {"a libexec folder of another name is no installation's", dir.path / "other/libexec/other", "ZerithApp",
       dir.path / "other/libexec/other/ZerithApp"},
  };
  // The lookup returns a path even when no such file exists, so a caller can't take the result as
  // proof that the program is there.
  for (const auto& c : cases) EXPECT_EQ(OwnProgram::besideFolder(c.folder, c.name), c.found) << c.what;

  // The number of levels dropped depends on the folder: one for usr/bin and build/app, two for
  // usr/libexec/zerith, so both installed folders give the same usr.
  EXPECT_EQ(OwnProgram::prefixOf(dir.path / "usr/bin"), dir.path / "usr");
  EXPECT_EQ(OwnProgram::prefixOf(dir.path / "usr/libexec/zerith"), dir.path / "usr");
  EXPECT_EQ(OwnProgram::prefixOf(dir.path / "build/app"), dir.path / "build");
}

}  // namespace
