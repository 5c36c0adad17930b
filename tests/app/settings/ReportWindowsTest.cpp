/*
 * Drives the reading capture view, the diagnostics sheet and the export failure alert as real Qt
 * widgets, and checks both what they show and what they leave behind: lines in a file, clipboard
 * text, mailed text, a dialog result. Their surroundings are handed in as callbacks, paths or
 * plain strings, so a test can supply a reading, hold a timer back or make a write fail. Several
 * tests also save a picture of the widget with saveScreen.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <fstream>
#include <map>
#include <sstream>

#include "app/platform/TempDir.hpp"
#include "app/settings/model/CaptureFixture.hpp"
#include "settings/CaptureView.hpp"
#include "settings/DiagnosticsSheet.hpp"
#include "settings/ReportExport.hpp"
#include "support/QtApp.hpp"
#include "texts/DiagnosticReport.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningReport.hpp"
#include "visual/views/PillButton.hpp"

namespace {

BatterySnapshot reading() { return captureReading(); }

// A file that can't be opened gives an empty list, so a caller's size check fails instead of the
// read throwing.
std::vector<std::string> lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Compares whole label texts, so a fragment doesn't match. isVisibleTo asks whether the label
// would show once root does, so labels hidden inside root are skipped even when root itself isn't
// on screen.
bool shows(QWidget& root, const QString& text) {
  for (auto* label : root.findChildren<QLabel*>())
    if (label->text() == text && label->isVisibleTo(&root)) return true;
  return false;
}

}  // namespace

TEST(CaptureView, WithAReadingRecordsEachClickAsOneLine) {
  TempDir dir;
  int ticks = 0;
  CaptureView view({[] { return std::optional<BatterySnapshot>(reading()); }, [] { return Json(); },
                    [&] { ++ticks; }, dir.path / "Tidecap" / "reasons.jsonl"});
  view.show();
  EXPECT_EQ(ticks, 1);
  // Stops the test when the count is off, because the indexes used below would otherwise run past
  // the end.
  ASSERT_EQ(view.buttons().size(), 8u);
  EXPECT_EQ(view.buttons()[3]->text(), "Weak charger (5 W phone brick)");
  // 136 is 8 + 128, so bits 3 and 7 are set, counting from 0.
  EXPECT_TRUE(shows(view, "136  (bits 3,7)"));
  EXPECT_TRUE(shows(view, "65 W USB-C <b>PD</b>"));  // names from outside stay plain text
  saveScreen(view, "capture-reading");

  QTest::mouseClick(view.buttons()[4], Qt::LeftButton);  // "Hot"
  QTest::mouseClick(view.buttons()[0], Qt::LeftButton);  // "At limit"
  EXPECT_EQ(view.saved(), 2);
  const auto written = lines(dir.path / "Tidecap" / "reasons.jsonl");
  // The order of the lines must be the order of the clicks, not that of the buttons.
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(Json::parse(written[0])["situation"], "Hot");
  EXPECT_EQ(Json::parse(written[1])["situation"], "At limit");
  EXPECT_EQ(Json::parse(written[1])["at"], "2026-05-01T07:30:00Z");
  EXPECT_TRUE(shows(view, QString("Saved 2 this session to %1").arg((dir.path / "Tidecap" / "reasons.jsonl").c_str())));
}

TEST(CaptureView, WithoutAReadingOnlyTheSentence) {
  TempDir dir;
  CaptureView view({[] { return std::optional<BatterySnapshot>(); }, {}, {}, dir.path / "reasons.jsonl"});
  view.show();
  EXPECT_TRUE(view.buttons().empty());
  EXPECT_TRUE(shows(view, QString::fromStdString(Meaning::noBattery())));
  saveScreen(view, "capture-no-reading");
}

TEST(CaptureView, AFailedWriteCountsNothing) {
  TempDir dir;
  // A plain file stands where the folder should be, so nothing can be created under it. The count
  // must then stay at 0: it stands for lines written, not for clicks.
  dir.write("blocked", "file");
  CaptureView view({[] { return std::optional<BatterySnapshot>(reading()); }, {}, {}, dir.path / "blocked" / "r.jsonl"});
  view.show();
  QTest::mouseClick(view.buttons()[0], Qt::LeftButton);
  EXPECT_EQ(view.saved(), 0);
}

TEST(DiagnosticsSheet, ShowsCopiesAndMails) {
  const std::string text = DiagnosticReport::build(
      {"1.4", "57", "Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64)", "20XW0055GE", "LENOVO ThinkPad T14",
       "AMD Ryzen 7 PRO 4750U", "on at 80%", "available", "Simple", "no"},
      {"08:00:01 poller: tick", "08:00:02 store: saved ~/.local/share/Tidecap/events.json",
       "08:01:00 notify: posted <private>"},
      {});
  DiagnosticsSheet sheet(text);
  std::vector<std::pair<int, std::function<void()>>> timers;
  // Collects the delayed work instead of waiting for it, so the test decides when each reset runs.
  sheet.later = [&](int ms, std::function<void()> work) { timers.emplace_back(ms, std::move(work)); };
  std::vector<std::string> mailed;
  sheet.mail = [&](const std::string& t) { mailed.push_back(t); };
  EXPECT_EQ(sheet.width(), 520);
  EXPECT_EQ(sheet.textView()->toPlainText().toStdString(), text);
  EXPECT_TRUE(sheet.textView()->isReadOnly());
  saveScreen(sheet, "diagnostics-sheet");

  // Copy twice: each starts its own 1.5 s reset, so the first one clears the mark.
  QTest::mouseClick(sheet.copyButton(), Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text);
  EXPECT_TRUE(sheet.copied());
  QTest::mouseClick(sheet.copyButton(), Qt::LeftButton);
  ASSERT_EQ(timers.size(), 2u);
  EXPECT_EQ(timers[0].first, 1500);
  timers[0].second();
  EXPECT_FALSE(sheet.copied());
  EXPECT_EQ(sheet.copyButton()->text().toStdString(), Meaning::Diagnostics::copy());

  // The key goes to the sheet and not to a button, which tests the default action. Comparing with
  // a list of one also rules out a second mail.
  QTest::keyClick(&sheet, Qt::Key_Return);
  EXPECT_EQ(mailed, std::vector<std::string>{text});
  EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST(DiagnosticsSheet, EscapeCancelsWithoutMail) {
  DiagnosticsSheet sheet("report");
  int mails = 0;
  sheet.mail = [&](const std::string&) { ++mails; };
  sheet.show();
  QTest::keyClick(&sheet, Qt::Key_Escape);
  EXPECT_EQ(sheet.result(), QDialog::Rejected);
  // A dialog's result starts at 0, which is also Rejected, so it is the visibility that proves
  // Escape closed the sheet.
  EXPECT_FALSE(sheet.isVisible());
  EXPECT_EQ(mails, 0);
}

// A failed export says so in the alert's own text, with the system's words under it.
TEST(ReportExport, FailureAlertLeadsWithItsMessage) {
  const std::string detail = "Permission denied";
  const auto box = ReportExport::failureAlert(Meaning::Report::saveFailed(), detail);
  EXPECT_EQ(box->text().toStdString(), Meaning::Report::saveFailed());
  EXPECT_EQ(box->informativeText().toStdString(), detail);
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_NE(box->windowTitle().toStdString(), Meaning::Report::saveFailed());
  box->show();
  // Runs the queued show and layout events before the labels are looked up.
  QApplication::processEvents();
  EXPECT_TRUE(shows(*box, QString::fromStdString(Meaning::Report::saveFailed())));
  EXPECT_TRUE(shows(*box, QString::fromStdString(detail)));
  saveScreen(*box, "report-save-failed");
}
