#pragma once
// Small pieces every part of the panel draws with: plain-text labels in the kit's fonts,
// the 28-point icon tile, the hairline divider, clickable rows with their hover wash,
// the footer's quiet capsule buttons and the banner's text button.
#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <string>

#include "visual/Colour.hpp"
#include "visual/Fonts.hpp"
#include "visual/views/AnimationClock.hpp"

class QBoxLayout;
class RollingLabel;

namespace PanelKit {

QString qs(const std::string& text);
/// `text` with each hyphen inside a word drawn as a non-breaking hyphen (U+2011, which the
/// bundled font draws): a wrapped line breaks between words, never inside a name such as
/// power-profiles-daemon.
QString unbroken(const QString& text);

/// A label that shows `text` as plain text (names from outside never become markup).
QLabel* label(const QString& text, const FontToken& font, const Colour& colour, bool wrap = false,
              QWidget* parent = nullptr);
/// A one-line label whose changing figures roll over the panel's 0.35 s ease.
RollingLabel* rollingLabel(const QString& text, const FontToken& font, const Colour& colour, AnimationClock clock,
                           QWidget* parent = nullptr);
/// Sets a label's colour.
void setColour(QLabel* label, const Colour& colour);
/// A tooltip that shows `text` as written, whatever it holds.
QString plainToolTip(const QString& text);

/// An empty layout with the given margins and spacing.
void tighten(QBoxLayout* layout, int left, int top, int right, int bottom, int spacing);

}  // namespace PanelKit

/// A symbol centred in a 28-point square on a rounded tile of its colour at a low opacity.
class IconTile : public QWidget {
 public:
  explicit IconTile(const std::string& symbol, const Colour& colour, double wash = 0.14, double symbolSize = 13,
                    QWidget* parent = nullptr);
  void set(const std::string& symbol, const Colour& colour);
  const std::string& symbol() const { return symbol_; }
  const Colour& colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::string symbol_;
  Colour colour_;
  double wash_;
  double symbolSize_;
};

/// A 1-point line in white at 0.07, inset on its leading side.
class Hairline : public QWidget {
 public:
  explicit Hairline(int leadingInset = 0, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int inset_;
};

/// A row whose whole rectangle is one button while it has an action: a click runs the
/// action and the pointer lightens it to white at 0.05. Without an action it is plain.
class ClickRow : public QWidget {
 public:
  explicit ClickRow(QWidget* parent = nullptr);
  void setAction(std::function<void()> action);
  bool hasAction() const { return static_cast<bool>(action_); }
  bool hovered() const { return hover_; }
  /// Runs the action as a click does.
  void click();
  /// The wash drawn while hovered; `hoverWithoutAction` keeps it also without an action.
  void setHoverWash(double opacity, bool hoverWithoutAction = false);

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  std::function<void()> action_;
  bool hover_ = false;
  bool pressed_ = false;
  double wash_ = 0.05;
  bool hoverWithoutAction_ = false;
};

/// The footer's quiet button: 12-point medium text on a capsule that lightens while pressed.
class FooterButton : public QAbstractButton {
 public:
  explicit FooterButton(const QString& text, QWidget* parent = nullptr);
  /// A symbol in place of the text.
  void setSymbol(const std::string& symbol);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::string symbol_;
};

/// A plain text button in a colour (a banner's action).
class TextButton : public QAbstractButton {
 public:
  TextButton(const QString& text, const Colour& colour, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Colour colour_;
};
