#pragma once
// Exporting the health report: a save dialog with a name already filled in and a checkbox for
// the machine's serial number, then the one-page PDF written in one piece.
#include <QFileDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ledgers/HealthReport.hpp"
#include "poller/DashboardData.hpp"
#include "settings/model/ReportPage.hpp"

class QCheckBox;
class QLabel;
class QMessageBox;

namespace ReportExport {

/// The machine's serial number (DMI "product_serial", which only root can usually read).
std::optional<std::string> readSerialNumber();
/// Why `readSerialNumber` gives nothing: only root may read the file, or the firmware gives none.
std::string serialUnreadableReason();
std::string serialUnreadableReason(const std::filesystem::path& sysfsRoot);
/// The report of `data` with this machine's facts, and `serial` only when given.
HealthReport makeHealthReport(const DashboardData& data, const std::optional<std::string>& serial);
/// Writes `bytes` to `path` whole (a temporary file renamed over it); the error's text on failure.
std::optional<std::string> write(const QString& path, const QByteArray& bytes);

/// The save dialog: Qt's own, saving PDF files, with the serial-number checkbox below. Where the
/// serial number cannot be read, the checkbox is off and disabled, and `serialNote` under it says why.
class SaveDialog : public QFileDialog {
 public:
  SaveDialog(const std::string& suggestedName, bool serialReadable, QWidget* parent = nullptr,
             const std::string& serialNote = {});
  QCheckBox* serialBox() const { return serial_; }
  /// The line under a disabled checkbox; none while it is enabled.
  QLabel* serialNote() const { return note_; }

 private:
  QCheckBox* serial_ = nullptr;
  QLabel* note_ = nullptr;
};

/// The alert of a failed export: `message` as its text and the system's `detail` under it,
/// in the application's dark look, with one button.
std::unique_ptr<QMessageBox> failureAlert(const std::string& message, const std::string& detail,
                                          QWidget* parent = nullptr);

/// What the export reads of the machine; tests replace it.
struct Environment {
  std::function<std::optional<std::string>()> serial = readSerialNumber;
  std::function<std::string()> serialNote = [] { return serialUnreadableReason(); };
  std::function<ReportPage::Size()> pageSize = ReportPage::reportPageSize;
  /// Shows the failure alert (message, detail); by default `failureAlert`, modal.
  std::function<void(const std::string&, const std::string&)> alert;
};

/// Opens the save dialog for `data` and returns at once; the dialog deletes itself when done.
SaveDialog* exportHealthReport(const DashboardData& data, QWidget* parent = nullptr, Environment environment = {});
/// The dialog was closed: writes the report when it was accepted. True when a file was written.
bool finishHealthReportExport(SaveDialog& dialog, const DashboardData& data, const HealthReport& opened,
                              const Environment& environment);

}  // namespace ReportExport
