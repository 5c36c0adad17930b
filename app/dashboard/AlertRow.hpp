#pragma once
// One past alert: its badge, title and time, the text at the detail level, the explanation
// where there is one and, for the alerts about the charge limit, a button to the power
// settings and, where the words point at it, "How to allow it". The highlighted row sits on a tinted card. A divider above it, inset under the
// text column, separates it from the row before.
#include <QWidget>
#include <array>
#include <functional>
#include <utility>
#include <string>

#include "dashboard/TextLinkButton.hpp"
#include "model/DetailLevel.hpp"
#include "rules/BatteryAlert.hpp"

class QAbstractButton;
class QLabel;
class TextBlock;

class AlertRow : public QWidget {
 public:
  struct Values {
    BatteryAlert event;
    std::string when;
    bool highlighted = false;
    DetailLevel level = DetailLevel::simple;
    /// A divider above the row (every row but the first).
    bool divided = false;
    bool operator==(const Values&) const = default;
  };
  /// The divider starts this far from the leading edge, under the text column.
  static constexpr int kDividerInset = 60;

  /// `openSettings` opens the power settings and `openAccessPage` the page on allowing the limit
  /// to be switched; without one, its button is not offered.
  AlertRow(const Values& values, std::function<void()> openSettings, std::function<void()> openAccessPage = nullptr,
           QWidget* parent = nullptr);

  void setValues(const Values& values);
  const Values& values() const { return values_; }
  const TextBlock* title() const { return title_; }
  const QLabel* when() const { return when_; }
  const TextBlock* body() const { return body_; }
  const TextBlock* explanation() const { return explanation_; }
  /// The settings button, hidden for kinds that do not offer it.
  QAbstractButton* settingsButton() const { return settings_; }
  /// The "How to allow it" button, hidden for kinds that do not offer it.
  QAbstractButton* accessPageButton() const { return access_; }
  /// The badge's symbol.
  std::string_view symbol() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Values values_;
  bool filled_ = false;
  // Heights at the last few widths: a long list asks each row at the same widths again.
  mutable std::array<std::pair<int, int>, 3> heights_{{{-1, 0}, {-1, 0}, {-1, 0}}};
  mutable std::size_t nextHeight_ = 0;
  std::function<void()> openSettings_;
  std::function<void()> openAccessPage_;
  QWidget* badge_;
  TextBlock* title_;
  QLabel* when_;
  TextBlock* body_;
  QWidget* explanationBox_;
  TextBlock* explanation_;
  QWidget* actionsBox_;
  TextLinkButton* settings_;
  TextLinkButton* access_;
};
