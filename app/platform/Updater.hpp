#pragma once
// The software updater: started once, and only when the build configured an update
// feed (both update values of the information file). It publishes whether an update
// check can start now. No update library ships on this platform, so without a
// controller factory the updater stays inert even with a feed.
#include <functional>
#include <memory>

/// The update library's standard controller, as the updater uses it.
class UpdaterController {
 public:
  virtual ~UpdaterController() = default;
  /// Whether a check can start now.
  virtual bool canCheckForUpdates() const = 0;
  /// Calls `observer` with every later change of `canCheckForUpdates`, on the main thread.
  virtual void observeCanCheck(std::function<void(bool)> observer) = 0;
  /// Starts a check with the library's own user interface.
  virtual void checkForUpdates() = 0;
};

class Updater {
 public:
  /// Creates and starts the controller; may give nothing when no library is available.
  using ControllerFactory = std::function<std::unique_ptr<UpdaterController>()>;

  /// `feedConfigured` false: no controller and `canCheck` false for the whole run.
  Updater(bool feedConfigured, const ControllerFactory& factory);
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  /// The one instance, created on first use: this build's feed and no update library.
  static Updater& shared();

  /// Whether an update check can start now; false at construction.
  bool canCheck() const { return canCheck_; }
  /// The controller, or null when there is none.
  UpdaterController* controller() const { return controller_.get(); }
  /// Called with every change of `canCheck` (views observe through it).
  std::function<void(bool)> onCanCheckChange;
  /// Starts a check through the controller; does nothing without one.
  void checkForUpdates();

 private:
  void publish(bool value);

  bool canCheck_ = false;
  std::unique_ptr<UpdaterController> controller_;
};
