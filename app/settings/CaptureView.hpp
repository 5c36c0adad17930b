#pragma once
// The "Reason codes" window's content: the latest reading's raw reason codes and state, and
// one button per situation that appends a record of them to the capture file.
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>

#include "model/BatterySnapshot.hpp"
#include "settings/model/Capture.hpp"

class QLabel;
class QVBoxLayout;
class QAbstractButton;

class CaptureView : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    /// The latest reading, if any.
    std::function<std::optional<BatterySnapshot>()> reading;
    /// The charge-limit service's debug dictionary.
    std::function<Json()> debugInfo;
    /// One full tick of the poller, run when the window is shown.
    std::function<void()> tick;
    std::filesystem::path file = Capture::fileURL();
  };

  explicit CaptureView(Inputs inputs, QWidget* parent = nullptr);

  /// Records written since this view was made.
  int saved() const { return saved_; }
  /// Builds the content anew from the latest reading.
  void rebuild();
  /// The poller changed: while on screen, the content is built anew when the reading is not
  /// the one shown, so a click records what is on screen now.
  void refresh();
  /// The situation buttons, in order (none without a reading).
  const std::vector<QAbstractButton*>& buttons() const { return buttons_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildContent();
  void record(const std::string& situation, const BatterySnapshot& reading, const Capture::DebugInfo& debug);
  void updateSavedLine();

  Inputs inputs_;
  std::optional<BatterySnapshot> shown_;
  int saved_ = 0;
  QWidget* content_ = nullptr;
  QLabel* savedLine_ = nullptr;
  std::vector<QAbstractButton*> buttons_;
};
