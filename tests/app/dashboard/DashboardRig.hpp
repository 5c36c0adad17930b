#pragma once
// A dashboard window over a fake source and a private standard-settings file, for the
// window and page tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <string>

#include "app/dashboard/FakeDashboardSource.hpp"
#include "app/dashboard/model/DashboardFixtures.hpp"
#include "dashboard/DashboardWindow.hpp"
#include "dashboard/NowPage.hpp"
#include "support/QtApp.hpp"

/// Lets queued visibility updates run.
inline void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

struct DashboardRig {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("zerith-dashboard-" + std::to_string(::getpid()) + "-" +
                               testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::path file = dir / "standard.json";
  SettingsSuite frames{file};
  FakeDashboardSource source;
  double seconds = 1000;
  DashboardEnvironment environment = [this] {
    DashboardEnvironment e;
    e.clock = [this] { return seconds; };
    return e;
  }();
  std::unique_ptr<DashboardWindow> window;

  explicit DashboardRig(bool reduceMotion = false) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    environment.reduceMotion = reduceMotion;
  }
  ~DashboardRig() {
    window.reset();
    std::filesystem::remove_all(dir);
  }
  DashboardWindow& open(DashboardTab tab = DashboardTab::now, std::optional<std::string> selected = std::nullopt) {
    if (!window) window = std::make_unique<DashboardWindow>(source, frames, environment);
    window->show(tab, selected);
    settle();
    // Under an X server the window is exposed a moment later.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->state().visible; }, 5000));
    return *window;
  }
  DashboardHost& host() { return *window->window(); }
  Dashboard& dashboard() { return *host().dashboard(); }
  NowPage* now() { return dynamic_cast<NowPage*>(dashboard().page()); }
  /// Sizes the window and lays it out.
  void size(int width, int height) {
    host().setMinimumSize(0, 0);
    host().resize(width, height);
    settle();
    host().refresh();
    window->saveFrameNow();
  }
  /// Saves the window at its size as a PNG.
  void shoot(const QString& name, const ScreenMarks& marks = {}) {
    const QSize s = host().size();
    host().setFixedSize(s);
    saveScreen(host(), name, marks);
    host().setMinimumSize(static_cast<int>(DashboardFrame::minimumWidth), static_cast<int>(DashboardFrame::minimumHeight));
    host().setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
};
