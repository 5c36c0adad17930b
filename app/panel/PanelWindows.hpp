#pragma once
// The menu-bar panel's window is the one top-level window at level 101, told by the
// window's "level" property. Before the panel opens another window or a settings tool,
// it closes every visible window at that level. Also: a way to the settings from any
// element (a tooltip, a click and an accessibility action), and the toast.
#include <QLabel>
#include <QObject>
#include <QWidget>
#include <functional>
#include <string>

/// The property that carries a top-level window's level.
inline constexpr char kWindowLevelProperty[] = "level";
/// The panel window's level.
inline constexpr int kPanelWindowLevel = 101;

/// Collects the visible top-level windows at level 101, then closes each. Main thread.
void closePanelWindows();
/// True when no visible top-level window is at level 101.
bool isPanelHidden();
/// `closePanelWindows`, the application brought to the front, then `action`.
void closePanelThen(const std::function<void()>& action);

/// Makes `target` a way to the settings while `open` is set: the tooltip "Settings", a
/// single click that calls `open`, and the accessibility description. Applying it again
/// replaces the action; an empty one takes all three away.
class OpensSettings : public QObject {
 public:
  explicit OpensSettings(QWidget* target);
  void setOpen(std::function<void()> open);
  bool active() const { return static_cast<bool>(open_); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* target_;
  std::function<void()> open_;
  bool pressed_ = false;
};

/// The warning caption of the panel's error text: a symbol at the top and the text wrapping.
class Toast : public QWidget {
 public:
  explicit Toast(QWidget* parent = nullptr);
  void setText(const std::string& text);
  QLabel* textView() const { return text_; }
  QWidget* symbolView() const { return symbol_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* symbol_;
  QLabel* text_;
};
