/*
 * Takes the health report from dashboard data to a PDF on disk. The first half builds a report
 * without the serial number, takes the suggested file name from it and opens the save dialog; the
 * dialog's finished signal starts the second half. That half rebuilds the report only if the
 * serial box is ticked, renders it in memory and then writes the bytes. Both halves work on the
 * same copy of the data, so the saved figures belong to the moment the dialog was opened. A failed
 * render or write ends in an alert.
 */
#include "settings/ReportExport.hpp"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <sys/stat.h>
#include <QMessageBox>
#include <QSaveFile>
#include <cerrno>
#include <system_error>

#include "platform/MachineFacts.hpp"
#include "platform/Roots.hpp"
#include "platform/SystemInfo.hpp"
#include "model/AppInfo.hpp"
#include "settings/ReportPDF.hpp"
#include "settings/SettingsForm.hpp"
#include "visual/Palette.hpp"
#include "visual/views/MenuLook.hpp"
#include "visual/views/QtColour.hpp"
#include "settings/model/ReportFacts.hpp"
#include "texts/MeaningCharger.hpp"

namespace ReportExport {

std::optional<std::string> readSerialNumber() { return SystemInfo::readDmiString("product_serial"); }

std::string serialUnreadableReason(const std::filesystem::path& sysfsRoot) {
  // The kernel gives the file to root alone (mode 0400); a file anyone may read holds none.
  struct stat info {};
  const auto file = sysfsRoot / "class" / "dmi" / "id" / "product_serial";
  // Asking for the mode needs no right to read the file itself. With mode 0400 the bit for others
  // is 0, so root alone may read it; with 0444 it is set, and the answer is that there is no
  // number. A missing file fails the stat and gives that same answer.
  if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IROTH) == 0)
    return Meaning::Report::serialRootOnly();
  return Meaning::Report::serialNone();
}

std::string serialUnreadableReason() { return serialUnreadableReason(Roots::sysfs()); }

HealthReport makeHealthReport(const DashboardData& data, const std::optional<std::string>& serial) {
  // The time comes from `data`, not from the clock, so a report rebuilt after the dialog closes
  // carries the same moment as the first one.
  return HealthReport::build(data.snapshot, data.health, data.ledger, SystemInfo::machine(Roots::sysfs()),
                             SystemInfo::model(Roots::sysfs()), MachineFacts::systemName(),
                             ReportFacts::osVersionString(), ReportFacts::appVersionString(), serial, data.now,
                             data.calendar);
}

std::optional<std::string> write(const QString& path, const QByteArray& bytes) {
  // An existing file at `path` stays as it was until commit() succeeds. An empty result means
  // success; a string is the error.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
  // A short count is a failure too, not only -1. The error text is taken before cancelling, so it
  // describes the write.
  if (file.write(bytes) != bytes.size()) {
    const std::string error = file.errorString().toStdString();
    file.cancelWriting();
    return error;
  }
  if (!file.commit()) return file.errorString().toStdString();
  return std::nullopt;
}

std::unique_ptr<QMessageBox> failureAlert(const std::string& message, const std::string& detail, QWidget* parent) {
  // The box has both an owner and a parent, so the caller must drop it before the parent is
  // destroyed. It is not shown here.
  auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QString::fromStdString(std::string(AppInfo::name)),
                                           QString::fromStdString(message), QMessageBox::Ok, parent);
  box->setTextFormat(Qt::PlainText);
  box->setInformativeText(QString::fromStdString(detail));
  SettingsForm::applyLook(*box);
  SettingsForm::styleControls(*box);
  return box;
}

SaveDialog::SaveDialog(const std::string& suggestedName, bool serialReadable, QWidget* parent,
                       const std::string& serialNote)
    : QFileDialog(parent) {
  // Qt's own dialog, so the checkbox sits in it on every desktop.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAutoFillBackground(true);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilter(QStringLiteral("PDF (*.pdf)"));
  setDefaultSuffix(QStringLiteral("pdf"));
  // In the home folder, wherever the application was started from.
  setDirectory(QDir::homePath());
  selectFile(QString::fromStdString(suggestedName));
  serial_ = new QCheckBox(QString::fromStdString(Meaning::Report::includeSerial()), this);
  // Off at first: the number goes into the report only if the user asks for it.
  serial_->setChecked(false);
  serial_->setEnabled(serialReadable);
  // Its own colours, enabled or not, so no desktop style draws it dark on the dark look; the
  // disabled one stays readable beside the line that says why it is off.
  serial_->setStyleSheet(QStringLiteral("QCheckBox { color: %1; } QCheckBox:disabled { color: %2; }")
                             .arg(qtColour(Palette::text).name(QColor::HexArgb),
                                  qtColour(Palette::textSecondary).name(QColor::HexArgb)));
  if (!serialReadable && !serialNote.empty()) {
    note_ = new QLabel(QString::fromStdString(serialNote), this);
    note_->setObjectName(QStringLiteral("serialNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }").arg(qtColour(Palette::textSecondary).name(QColor::HexArgb)));
  }
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    // rowCount() is one past the last row. In a grid with rows 0 to 3 the checkbox lands in row 4
    // and the note, counted afresh, in row 5, both across the full width.
    grid->addWidget(serial_, grid->rowCount(), 0, 1, grid->columnCount());
    if (note_) grid->addWidget(note_, grid->rowCount(), 0, 1, grid->columnCount());
  }
  // The interface's dark palette and buttons, in place of the style's light default.
  MenuLook::applyTo(*this);
  SettingsForm::styleControls(*this);
}

// `serial` and `pageSize` are called without a check, so a replacement environment must provide
// them; `serialNote` and `alert` may be empty.
SaveDialog* exportHealthReport(const DashboardData& data, QWidget* parent, Environment environment) {
  const HealthReport opened = makeHealthReport(data, std::nullopt);
  const bool readable = environment.serial().has_value();
  auto* dialog = new SaveDialog(opened.fileName, readable, parent,
                                readable || !environment.serialNote ? std::string() : environment.serialNote());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Everything is captured by value, because this function returns while the dialog is still open.
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, data, opened, environment](int) {
    finishHealthReportExport(*dialog, data, opened, environment);
  });
  dialog->open();
  return dialog;
}

bool finishHealthReportExport(SaveDialog& dialog, const DashboardData& data, const HealthReport& opened,
                              const Environment& environment) {
  // Cancelling is no failure: it returns false without an alert, as does an accepted dialog with
  // no file name.
  if (dialog.result() != QDialog::Accepted) return false;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.front().isEmpty()) return false;
  // A serial number reaches the report only through the checkbox, read again now.
  HealthReport report = opened;
  // If this second reading gives nothing, the report is still saved, without a number.
  if (dialog.serialBox()->isChecked()) report = makeHealthReport(data, environment.serial());
  const auto alert = [&](const std::string& detail) {
    if (environment.alert) {
      environment.alert(Meaning::Report::saveFailed(), detail);
      return;
    }
    failureAlert(Meaning::Report::saveFailed(), detail, dialog.parentWidget())->exec();
  };
  // Rendering comes before the target is opened, so a failure here leaves an existing file alone.
  const auto pdf = ReportPDF::render(report, environment.pageSize(), data.calendar);
  if (!pdf) {
    // No PDF: the system's own words for a failed write.
    alert(std::generic_category().message(EIO));
    return false;
  }
  if (auto error = write(files.front(), *pdf)) {
    alert(*error);
    return false;
  }
  return true;
}

}  // namespace ReportExport
