// The page on letting Zerith switch the limit ships beside the programs and is found from the
// executable's folder, in the build as in an installation.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.hpp"
#include "platform/AccessPage.hpp"
#include "texts/MeaningCompat.hpp"
#include "texts/MeaningOnboarding.hpp"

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
  std::filesystem::create_directories(dir.path / "prefix" / "libexec" / "zerith");
  std::filesystem::create_directories(dir.path / "prefix" / "libexec" / "other");
  const std::vector<Case> cases{
      {"installed", dir.path / "prefix" / "bin", page},
      {"installed, the application's folder", dir.path / "prefix" / "libexec" / "zerith", page},
      {"another program's libexec folder", dir.path / "prefix" / "libexec" / "other", std::nullopt},
      {"nothing beside", dir.path / "other" / "bin", std::nullopt},
      {"a folder of that name", dir.path / "folder" / "bin", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(AccessPage::beside(c.folder), c.found) << c.what;
}

/// The lines of `text`.
std::vector<std::string> pageLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The build puts the repository's page and the udev rule it installs beside the programs, as
// they stand in the repository, but for the two lines that enter the rule's folder, which name
// the folder the copy lies in (the shell test AccessCommandsInTheBuildsPage runs them), and the
// sentence before them, which speaks of that folder, not of the repository.
TEST(AccessPage, TheBuildShipsThePageAndItsRule) {
  const auto page = AccessPage::find();
  ASSERT_TRUE(page);
  const std::filesystem::path source(ZERITH_SOURCE_DIR);
  const auto copy = pageLines(contents(*page));
  const auto original = pageLines(contents(source / "docs" / "charge-limit-access.md"));
  ASSERT_EQ(copy.size(), original.size());
  std::vector<std::string> changed;
  for (std::size_t i = 0; i < copy.size(); ++i)
    if (copy[i] != original[i]) changed.push_back(original[i] + " -> " + copy[i]);
  ASSERT_EQ(changed.size(), 3u) << ::testing::PrintToString(changed);
  EXPECT_NE(changed[0].find("(in the repository, from its top folder): -> "), std::string::npos) << changed[0];
  EXPECT_EQ(changed[0].find("repository", changed[0].find(" -> ")), std::string::npos) << changed[0];
  EXPECT_EQ(changed[1].rfind("    cd packaging/udev -> ", 0), 0u) << changed[1];
  EXPECT_EQ(changed[2].rfind("    su - -c \"cd '$PWD' && ", 0), 0u) << changed[2];
  const std::string folder = page->parent_path().string();
  if (folder.find_first_of("'\"$`\\") == std::string::npos) {
    EXPECT_NE(changed[1].find("->     cd '" + folder + "'"), std::string::npos) << changed[1];
    EXPECT_NE(changed[2].find("->     su - -c \"cd '" + folder + "' && "), std::string::npos) << changed[2];
  }
  EXPECT_EQ(contents(page->parent_path() / "90-zerith-charge-threshold.rules"),
            contents(source / "packaging" / "udev" / "90-zerith-charge-threshold.rules"));
}

// The page quotes the screens as they read: the onboarding check's sentence, its lines and its last
// step, Settings › Charge to 100%, and the onboarding of a laptop without the attribute.
TEST(AccessPage, QuotesTheScreensAsTheyRead) {
  std::string page = contents(std::filesystem::path(ZERITH_SOURCE_DIR) / "docs" / "charge-limit-access.md");
  // The text as one line: the page wraps its sentences and indents its lists.
  std::string flat;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] != '\n') {
      flat += page[i];
      continue;
    }
    flat += ' ';
    while (i + 1 < page.size() && page[i + 1] == ' ') ++i;
  }
  for (const auto& quote : {Meaning::Compat::readOnly(), Meaning::Compat::lockedFullCharge(),
                            Meaning::Compat::startReminder(), Meaning::Compat::noLimit(),
                            Meaning::Onboarding::thresholdReadOnly(), Meaning::Compat::howToAllow()})
    EXPECT_NE(flat.find("\"" + quote + "\""), std::string::npos) << quote;
}

}  // namespace
