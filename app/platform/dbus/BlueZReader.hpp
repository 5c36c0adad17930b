#pragma once
// The Bluetooth daemon's objects over D-Bus: one call of the object manager
// ("org.freedesktop.DBus.ObjectManager.GetManagedObjects" on "org.bluez" at "/") per read,
// keeping the objects with a "org.bluez.Device1" or "org.bluez.Battery1" interface.
// Built as the library ZerithBus, the one part of the platform layer that uses Qt; its
// header is plain C++, so the services and their tests use it through `BluetoothSource`.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/BluetoothSource.hpp"

class BlueZReader : public BluetoothSource {
 public:
  /// Reads the system bus.
  BlueZReader();
  /// Reads the bus at `busAddress` ("unix:path=…"), as tests do with a private bus.
  explicit BlueZReader(std::string busAddress);
  ~BlueZReader() override;
  BlueZReader(const BlueZReader&) = delete;
  BlueZReader& operator=(const BlueZReader&) = delete;

  /// How long one read waits for the daemon's answer.
  static constexpr int kTimeoutMilliseconds = 2000;

  /// The objects in the daemon's order (by object path), or nothing when the bus cannot be
  /// reached or no daemon answers (logged). Values of an unexpected type count as absent.
  std::optional<std::vector<BlueZDevice>> devices() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
