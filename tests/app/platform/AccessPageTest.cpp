// The page on letting Zerith switch the limit ships beside the programs and is found from the
// executable's folder, in the build as in an installation.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "TempDir.hpp"
#include "platform/AccessPage.hpp"

namespace {

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AccessPage, FoundInTheShareFolderBesideTheExecutablesFolderOnly) {
  TempDir dir;
  const auto page = dir.write("prefix/share/doc/zerith/charge-limit-access.md", "# page\n");
  std::filesystem::create_directories(dir.path / "prefix" / "bin");
  std::filesystem::create_directories(dir.path / "other" / "bin");
  std::filesystem::create_directories(dir.path / "folder" / "share" / "doc" / "zerith" / "charge-limit-access.md");
  struct Case {
    const char* what;
    std::filesystem::path folder;
    std::optional<std::filesystem::path> found;
  };
  const std::vector<Case> cases{
      {"installed", dir.path / "prefix" / "bin", page},
      {"nothing beside", dir.path / "other" / "bin", std::nullopt},
      {"a folder of that name", dir.path / "folder" / "bin", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(AccessPage::beside(c.folder), c.found) << c.what;
}

// The build puts the repository's page and the udev rule it installs beside the programs, as
// they stand in the repository.
TEST(AccessPage, TheBuildShipsThePageAndItsRule) {
  const auto page = AccessPage::find();
  ASSERT_TRUE(page);
  const std::filesystem::path source(ZERITH_SOURCE_DIR);
  EXPECT_EQ(contents(*page), contents(source / "docs" / "charge-limit-access.md"));
  EXPECT_EQ(contents(page->parent_path() / "90-zerith-charge-threshold.rules"),
            contents(source / "packaging" / "udev" / "90-zerith-charge-threshold.rules"));
}

}  // namespace
