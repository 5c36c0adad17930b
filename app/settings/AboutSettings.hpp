#pragma once
// The About tab: who the application is, the product page, and the way to support with the
// diagnostics report.

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "settings/SettingsContext.hpp"

class QPushButton;

class AboutSettings : public QWidget {
 public:
  AboutSettings(SettingsContext& context, const SettingsInputs& inputs, QWidget* parent = nullptr);

  /// The diagnostics button's action: builds the report now and shows it in its sheet.
  void prepareReport();
  /// The report while its sheet is shown.
  const std::optional<std::string>& report() const { return report_; }
  /// The sheet was closed, by any means.
  void reportClosed() { report_.reset(); }

 private:
  SettingsContext& context_;
  SettingsInputs inputs_;
  std::optional<std::string> report_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~AboutSettings() override { *alive_ = false; }
};
