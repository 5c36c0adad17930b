#pragma once
// The pieces the settings tabs are built from: a grouped form of sections with a header and
// a footer, rows of a title with a detail under it, switches and warning lines. All text is
// plain: names from outside never become markup.

#include <QFrame>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

#include "model/Json.hpp"

class QVBoxLayout;
class QHBoxLayout;
class QAbstractButton;
class GlowSwitch;
class SettingsSuite;

namespace SettingsForm {

/// A text of the catalog (or from outside) as Qt holds it.
inline QString q(const std::string& text) { return QString::fromStdString(text); }
/// Stores `value` under `key` at once; a failure is logged and the control shows what is stored.
void store(SettingsSuite& settings, std::string_view key, const Json& value);

/// A label that shows its text as given, wrapping.
QLabel* plainLabel(const QString& text, bool secondary = false, QWidget* parent = nullptr);
/// A title with an optional detail under it.
QWidget* twoTexts(const QString& title, const QString& detail, QWidget* parent = nullptr);
/// The warning symbol beside a text.
QWidget* warningLine(const QString& text, QWidget* parent = nullptr);
/// A switch in the form's look; its label is drawn by the row.
GlowSwitch* makeSwitch(QWidget* parent = nullptr);

/// One section of a grouped form: optional header, rounded rows, optional footer.
class Section : public QWidget {
 public:
  explicit Section(const QString& header = {}, QWidget* parent = nullptr);
  /// Adds a row; rows are separated by hairlines.
  void addRow(QWidget* row);
  /// A row of `label` on the left and `control` at the trailing edge.
  QWidget* addLabelledRow(QWidget* label, QWidget* control);
  /// Replaces the footer (an empty text removes it).
  void setFooter(const QString& text, bool warning = false);
  QLabel* footerLabel() const { return footer_; }
  QWidget* footerWarning() const { return footerWarning_; }

 private:
  QVBoxLayout* rows_;
  QWidget* card_;
  QLabel* footer_;
  QWidget* footerWarning_ = nullptr;
  QVBoxLayout* outer_;
  int rowCount_ = 0;
};

/// A form: sections stacked with a gap.
class Form : public QWidget {
 public:
  explicit Form(QWidget* parent = nullptr);
  Section* addSection(const QString& header = {});
  QVBoxLayout* column() const { return column_; }

 private:
  QVBoxLayout* column_;
};

/// The dark palette of the settings windows.
void applyLook(QWidget& window);
/// The dark look of the buttons, pickers and fields under `root` that have none of their own.
void styleControls(QWidget& root);

}  // namespace SettingsForm
