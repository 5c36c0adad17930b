#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <unistd.h>
#include <QTemporaryDir>

#include "ReportFixture.hpp"
#include "settings/ReportExport.hpp"
#include "platform/MachineFacts.hpp"
#include "settings/ReportPDF.hpp"
#include "support/QtApp.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningReport.hpp"

namespace {

// Beside the screenshots: the test program runs from "<build>/tests".
QString screens() { return QCoreApplication::applicationDirPath() + "/../screens"; }

/// Runs a poppler tool on `pdf`; its standard output, or nothing when the tool is missing.
std::optional<QString> poppler(const QString& tool, const QStringList& arguments) {
  QProcess p;
  p.start(tool, arguments);
  if (!p.waitForStarted(10000) || !p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
    return std::nullopt;
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString savePdf(const QByteArray& bytes, const QString& name) {
  QDir().mkpath(screens());
  const QString path = screens() + "/" + name + ".pdf";
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

}  // namespace

TEST(HealthReportPDF, OnePageOfTheRegionsSizeWithTextAndEmbeddedFonts) {
  const DashboardData data = yearOfData();
  const HealthReport report = fixedReport(data);
  ASSERT_TRUE(report.healthPercent);
  struct Case {
    const char* name;
    ReportPage::Size size;
    const char* pdfinfo;
  };
  for (const Case& c : {Case{"health-report-letter", ReportPage::letter, "612 x 792 pts"},
                        Case{"health-report-a4", ReportPage::a4, "595 x 842 pts"}}) {
    const auto pdf = ReportPDF::render(report, c.size, data.calendar);
    ASSERT_TRUE(pdf);
    EXPECT_LT(pdf->size(), 2 * 1024 * 1024);
    const QString path = savePdf(*pdf, c.name);
    const auto info = poppler("pdfinfo", {path});
    if (!info) GTEST_SKIP() << "poppler-utils is not installed (scripts/deps.sh)";
    EXPECT_TRUE(info->contains(QRegularExpression("Pages:\\s+1\\n"))) << info->toStdString();
    EXPECT_TRUE(info->contains(c.pdfinfo)) << info->toStdString();

    const QString text = poppler("pdftotext", {"-layout", path, "-"}).value_or("");
    for (const std::string& expected :
         {report.title, report.date, Formatting::percent(double(*report.healthPercent)), Meaning::Report::sectionChart(),
          Meaning::Report::sectionFigures(), Meaning::Report::sectionHighCharge(), report.figures.front().label,
          report.figures.front().value, report.highCharge.back().label, Meaning::Report::healthLabel()})
      EXPECT_TRUE(text.contains(QString::fromStdString(expected))) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(text.simplified().contains(QString::fromStdString(report.footer).simplified())) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromStdString(Meaning::Report::serialNumber())));
    // The chart's service line states the 80% point without sending the battery to a maker.
    EXPECT_TRUE(text.contains("Service recommended at 80%")) << text.toStdString();
    EXPECT_FALSE(text.contains("Apple")) << text.toStdString();

    const QString fonts = poppler("pdffonts", {path}).value_or("");
    const QStringList rows = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_FALSE(rows.isEmpty()) << fonts.toStdString();
    for (const QString& row : rows) {
      const QStringList cols = row.split(' ', Qt::SkipEmptyParts);
      // name type [encoding] emb sub uni object ID: "emb" is the fifth column from the end.
      ASSERT_GE(cols.size(), 6);
      EXPECT_EQ(cols[cols.size() - 5], "yes") << row.toStdString();
    }
    poppler("pdftoppm", {"-png", "-r", "72", "-singlefile", path, screens() + "/" + c.name});
  }
}

TEST(HealthReportPDF, UnknownHealthAndTooFewPoints) {
  DashboardData data = yearOfData();
  data.snapshot.designCapacity = 0;
  data.health.resize(1);
  for (auto& s : data.health) s.designCapacity = 0;
  const HealthReport report = fixedReport(data);
  ASSERT_FALSE(report.healthPercent);
  const auto pdf = ReportPDF::render(report, ReportPage::a4, data.calendar);
  ASSERT_TRUE(pdf);
  const QString path = savePdf(*pdf, "health-report-unknown");
  const auto text = poppler("pdftotext", {path, "-"});
  if (!text) GTEST_SKIP() << "poppler-utils is not installed (scripts/deps.sh)";
  EXPECT_TRUE(text->contains(QString::fromStdString(Meaning::Report::healthUnknown()))) << text->toStdString();
  poppler("pdftoppm", {"-png", "-r", "72", "-singlefile", path, screens() + "/health-report-unknown"});
}

// The report as the export makes it on this machine: the system row is labelled with the
// system's own name, and a machine whose firmware names no model has no "Computer" row at all.
TEST(ReportExport, TheMachineRowsComeFromTheMachine) {
  QTemporaryDir sysfs;
  ::setenv("ZERITH_SYSFS_ROOT", sysfs.path().toUtf8().constData(), 1);
  const auto labels = [] {
    std::vector<std::string> out;
    for (const auto& row : ReportExport::makeHealthReport(yearOfData(), std::nullopt).figures) out.push_back(row.label);
    return out;
  };
  const auto without = labels();
  EXPECT_EQ(std::count(without.begin(), without.end(), "Computer"), 0);
  EXPECT_EQ(std::count(without.begin(), without.end(), "macOS"), 0);
  EXPECT_EQ(without.back(), MachineFacts::systemName());
  QDir(sysfs.path()).mkpath("class/dmi/id");
  QFile vendor(sysfs.path() + "/class/dmi/id/sys_vendor"), product(sysfs.path() + "/class/dmi/id/product_name");
  ASSERT_TRUE(vendor.open(QIODevice::WriteOnly) && product.open(QIODevice::WriteOnly));
  vendor.write("LENOVO\n");
  product.write("21CB\n");
  vendor.close();
  product.close();
  const auto report = ReportExport::makeHealthReport(yearOfData(), std::nullopt);
  const auto mac =
      std::find_if(report.figures.begin(), report.figures.end(), [](const auto& r) { return r.label == "Computer"; });
  ASSERT_NE(mac, report.figures.end());
  EXPECT_EQ(mac->value, "LENOVO 21CB");
  EXPECT_EQ(mac->note, "21CB");
  ::unsetenv("ZERITH_SYSFS_ROOT");
}

TEST(ReportExport, SerialRowOnlyWhenTickedAndFailuresAlert) {
  const DashboardData data = yearOfData();
  QTemporaryDir dir;
  std::vector<std::pair<std::string, std::string>> alerts;
  ReportExport::Environment env;
  env.serial = [] { return std::optional<std::string>("PF2ABC9X"); };
  env.pageSize = [] { return ReportPage::a4; };
  env.alert = [&](const std::string& message, const std::string& detail) { alerts.emplace_back(message, detail); };
  const HealthReport opened = ReportExport::makeHealthReport(data, std::nullopt);

  for (bool ticked : {true, false}) {
    ReportExport::SaveDialog dialog(opened.fileName, true, nullptr);
    EXPECT_EQ(dialog.defaultSuffix(), "pdf");
    dialog.serialBox()->setChecked(ticked);
    const QString path = dir.path() + (ticked ? "/with.pdf" : "/without.pdf");
    dialog.selectFile(path);
    dialog.setResult(QDialog::Accepted);
    ASSERT_TRUE(ReportExport::finishHealthReportExport(dialog, data, opened, env));
    const auto text = poppler("pdftotext", {path, "-"});
    if (!text) GTEST_SKIP() << "poppler-utils is not installed (scripts/deps.sh)";
    EXPECT_EQ(text->contains("PF2ABC9X"), ticked) << text->toStdString();
  }
  EXPECT_TRUE(alerts.empty());

  // Cancelled: nothing written, nothing shown.
  {
    ReportExport::SaveDialog dialog(opened.fileName, true, nullptr);
    dialog.selectFile(dir.path() + "/cancelled.pdf");
    dialog.setResult(QDialog::Rejected);
    EXPECT_FALSE(ReportExport::finishHealthReportExport(dialog, data, opened, env));
    EXPECT_FALSE(QFile::exists(dir.path() + "/cancelled.pdf"));
  }
  // A place that cannot be written (its folder is a file): the alert with the system's words.
  {
    QFile blocker(dir.path() + "/blocker");
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    ReportExport::SaveDialog dialog(opened.fileName, true, nullptr);
    dialog.selectFile(dir.path() + "/blocker/report.pdf");
    dialog.setResult(QDialog::Accepted);
    EXPECT_FALSE(ReportExport::finishHealthReportExport(dialog, data, opened, env));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].first, Meaning::Report::saveFailed());
    EXPECT_FALSE(alerts[0].second.empty());
  }
  // A folder the user may not write to: the old file stays whole.
  {
    const QString locked = dir.path() + "/locked";
    QDir().mkpath(locked);
    QFile old(locked + "/report.pdf");
    old.open(QIODevice::WriteOnly);
    old.write("old");
    old.close();
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ReportExport::SaveDialog dialog(opened.fileName, true, nullptr);
    dialog.selectFile(locked + "/report.pdf");
    dialog.setResult(QDialog::Accepted);
    const bool written = ReportExport::finishHealthReportExport(dialog, data, opened, env);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Root may write to any folder: only a user can see the refusal.
    if (::geteuid() != 0) {
      EXPECT_FALSE(written);
      EXPECT_EQ(alerts.size(), 2u);
      QFile check(locked + "/report.pdf");
      check.open(QIODevice::ReadOnly);
      EXPECT_EQ(check.readAll(), "old");
    }
  }
}

// The kernel lets only root read the firmware's serial number (mode 0400); where it holds none or
// the firmware has none, the note says so instead. The mode decides, whoever runs the test.
TEST(ReportExport, TheSerialsNoteSaysWhyItCannotBeRead) {
  struct Case {
    const char* what;
    std::optional<int> mode;  // none: no file
    std::string note;
  };
  const std::vector<Case> cases{
      {"root only", 0400, Meaning::Report::serialRootOnly()},
      {"root and its group", 0440, Meaning::Report::serialRootOnly()},
      {"anyone may read it (empty)", 0444, Meaning::Report::serialNone()},
      {"no such file", std::nullopt, Meaning::Report::serialNone()},
  };
  for (const auto& c : cases) {
    QTemporaryDir sys;
    const std::filesystem::path id = std::filesystem::path(sys.path().toStdString()) / "class" / "dmi" / "id";
    std::filesystem::create_directories(id);
    if (c.mode) {
      QFile file(QString::fromStdString((id / "product_serial").string()));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.close();
      std::filesystem::permissions(id / "product_serial", static_cast<std::filesystem::perms>(*c.mode));
    }
    EXPECT_EQ(ReportExport::serialUnreadableReason(sys.path().toStdString()), c.note) << c.what;
  }
  EXPECT_NE(Meaning::Report::serialRootOnly(), Meaning::Report::serialNone());
}

TEST(ReportExport, SaveDialogWithTheCheckbox) {
  const std::string name = Meaning::Report::fileName("2027-03-15");
  struct Case {
    const char* screen;
    bool readable;
    bool ticked;
  };
  for (const Case& c : {Case{"report-save-ticked", true, true}, Case{"report-save-unticked", true, false},
                        Case{"report-save-disabled", false, false}}) {
    ReportExport::SaveDialog dialog(name, c.readable, nullptr, c.readable ? "" : Meaning::Report::serialRootOnly());
    dialog.serialBox()->setChecked(c.ticked);
    EXPECT_EQ(dialog.serialBox()->isEnabled(), c.readable);
    // Off, it says why, and its title stays readable on the dark look in any desktop style.
    EXPECT_EQ(dialog.serialNote() != nullptr, !c.readable);
    if (dialog.serialNote()) {
      EXPECT_EQ(dialog.serialNote()->text().toStdString(), Meaning::Report::serialRootOnly());
      EXPECT_TRUE(dialog.serialNote()->isVisibleTo(&dialog));
    }
    EXPECT_NE(dialog.serialBox()->styleSheet().indexOf("QCheckBox:disabled"), -1);
    EXPECT_EQ(dialog.serialBox()->text().toStdString(), Meaning::Report::includeSerial());
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    // It opens in the home folder, not the folder the application was started from, and in the
    // settings windows' dark look.
    EXPECT_EQ(dialog.directory().absolutePath(), QDir(QDir::homePath()).absolutePath());
    EXPECT_LT(dialog.palette().color(QPalette::Window).lightness(), 40);
    EXPECT_LT(dialog.palette().color(QPalette::Base).lightness(), 40);
    // An empty folder of the test's own home, the same on every machine whatever else is there.
    const QString folder = QDir::homePath() + QStringLiteral("/Documents");
    QDir().mkpath(folder);
    dialog.setDirectory(folder);
    // Without a readable serial number the checkbox is off, in the dimmer text of the dark look.
    saveScreen(dialog, c.screen);
  }
}
