// The Now tab's temperature, as the application reads it from the kernel's thermal zones.
#include "app/run/AppRig.hpp"

#include <gtest/gtest.h>

#include <QLabel>

#include "dashboard/Dashboard.hpp"
#include "dashboard/DashboardHost.hpp"
#include "dashboard/DashboardWindow.hpp"
#include "dashboard/NowPage.hpp"
#include "dashboard/TextBlock.hpp"
#include "platform/ThermalZones.hpp"
#include "support/QtApp.hpp"
#include "texts/MeaningNow.hpp"

using app_rig::AppRig;

// Where no thermal zone's temperature can be read (none listed, or one that answers nothing), the
// Now tab says there is no reading instead of calling the machine cool; once a zone answers, it
// says what the zone says.
TEST(TidecapApp, TheNowTabSaysWhenNoTemperatureCouldBeRead) {
  struct Case {
    const char* what;
    const char* gone;  // under the fixture's sysfs
  };
  for (const Case& c : {Case{"no thermal zone", "sys/class/thermal"},
                        Case{"a zone whose temperature cannot be read", "sys/class/thermal/thermal_zone0/temp"}}) {
    SCOPED_TRACE(c.what);
    AppRig rig;
    std::filesystem::remove_all(rig.root() / c.gone);
    TidecapApp& app = rig.launch();
    app.openDashboard(DashboardTab::now);
    rig.settle();
    auto* now = dynamic_cast<NowPage*>(app.dashboard()->window()->dashboard()->page());
    ASSERT_NE(now, nullptr);
    const Meaning::Line unknown = Meaning::thermalUnknown(DetailLevel::simple);
    EXPECT_EQ(now->thermalTitle()->text().toStdString(), unknown.title);
    EXPECT_EQ(now->thermalDetail()->text().toStdString(), unknown.detail);
    EXPECT_NE(unknown.title, Meaning::thermal(ThermalLevel::nominal, true, DetailLevel::simple).title);
    if (c.gone == std::string("sys/class/thermal")) saveScreen(*now, "app-now-page-no-temperature");

    // The zone answers again, below its passive trip point.
    rig.setHot(false);
    rig.advance(60);
    const auto read = ThermalZones::read(rig.root() / "sys");
    ASSERT_TRUE(read.has_value());
    const Meaning::Line said = Meaning::thermal(*read, true, DetailLevel::simple);
    EXPECT_EQ(now->thermalTitle()->text().toStdString(), said.title);
    EXPECT_EQ(now->thermalDetail()->text().toStdString(), said.detail);
  }
}
