// The desktop entry: the link handler and the three shortcuts as desktop actions, named by the
// catalog's short titles, in order, each running an intent with its defaults.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "texts/MeaningIntents.hpp"

namespace {

/// Group name → key → value of a desktop entry file.
std::map<std::string, std::map<std::string, std::string>> groups(const std::string& path) {
  std::map<std::string, std::map<std::string, std::string>> out;
  std::ifstream in(path);
  std::string line, group;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      group = line.substr(1, line.size() - 2);
      continue;
    }
    const auto equals = line.find('=');
    if (equals != std::string::npos) out[group][line.substr(0, equals)] = line.substr(equals + 1);
  }
  return out;
}

}  // namespace

TEST(DesktopEntry, HandlesLinksAndOffersTheShortcutsInOrder) {
  auto entry = groups(std::string(ZERITH_SOURCE_DIR) + "/packaging/zerith.desktop");
  const auto& main = entry["Desktop Entry"];
  EXPECT_EQ(main.at("Exec"), "Zerith %U");
  EXPECT_EQ(main.at("MimeType"), "x-scheme-handler/zerith;");
  EXPECT_EQ(main.at("Actions"), "charge-full;set-limit;battery-health;");
  struct Action {
    std::string id, name, exec;
  };
  for (const auto& a : {Action{"charge-full", Meaning::Intents::chargeFullShortTitle(),
                               "Zerith --intent charge-full --hours 8 --notify"},
                        Action{"set-limit", Meaning::Intents::setLimitShortTitle(), "Zerith --intent set-limit on --notify"},
                        Action{"battery-health", Meaning::Intents::healthShortTitle(),
                               "Zerith --intent battery-health --notify"}}) {
    const auto& group = entry["Desktop Action " + a.id];
    EXPECT_EQ(group.at("Name"), a.name) << a.id;
    EXPECT_EQ(group.at("Exec"), a.exec) << a.id;
  }
}
