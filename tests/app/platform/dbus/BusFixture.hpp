#pragma once
// The fixture of the D-Bus tests: a Qt application object, a private bus (the test is
// skipped without dbus-daemon) and a thread on which a fake service answers, connected to
// the bus under its own connection name and let go after each test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QString>
#include <QThread>

#include "PrivateBus.hpp"

class BusFixture : public testing::Test {
 protected:
  explicit BusFixture(QString serverName) : serverName_(std::move(serverName)) {}

  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
  void SetUp() override {
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
  }
  void TearDown() override {
    QDBusConnection::disconnectFromBus(serverName_);
    thread.quit();
    thread.wait();
  }

  /// Starts the serving thread and connects the fake's side to the bus. Move the fakes to
  /// `thread` and register them on the connection this gives.
  QDBusConnection connectServer() {
    thread.start();
    return QDBusConnection::connectToBus(QString::fromStdString(bus.address), serverName_);
  }

  PrivateBus bus;
  QThread thread;  // fakes declared in the test class are destroyed before it stops

 private:
  QString serverName_;
};
