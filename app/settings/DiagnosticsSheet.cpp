/*
 * Builds and drives a modal sheet around one report text, which is fixed at construction. The
 * view, the clipboard and the mail are all given the same text_, so the three cannot drift apart.
 * Waiting and mailing go through two replaceable functions, later and mail, which the constructor
 * fills with a Qt timer and the real mail call. Copying leaves the sheet open and marks the button
 * for a while; mailing and cancelling close it.
 */
#include "settings/DiagnosticsSheet.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "settings/DarkWindow.hpp"
#include "settings/model/Diagnostics.hpp"
#include "texts/MeaningReport.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/PillButton.hpp"
#include "visual/views/QtColour.hpp"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The opacity gets two decimals, so 0.16 gives a string ending in ",0.16)". This form of arg()
// formats in the C locale, which keeps the decimal point that a style sheet needs, whatever the
// user's language.
QString rgba(const Colour& c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red255()).arg(c.green255()).arg(c.blue255()).arg(c.opacity, 0, 'f', 2);
}

}  // namespace

DiagnosticsSheet::DiagnosticsSheet(std::string text, QWidget* parent) : QDialog(parent), text_(std::move(text)) {
  setModal(true);
  setWindowTitle(qs(Meaning::Diagnostics::title()));
  setFixedWidth(520);
  // With the sheet as its context the timer is dropped when the sheet is destroyed, and the
  // QPointer checks the same again before work runs, since work uses the sheet.
  later = [this](int ms, std::function<void()> work) {
    QPointer<DiagnosticsSheet> self(this);
    QTimer::singleShot(ms, this, [self, work = std::move(work)] {
      if (self) work();
    });
  };
  mail = [](const std::string& report) { Diagnostics::mailDiagnosticsReport(report); };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(10);

  auto* title = new QLabel(qs(Meaning::Diagnostics::title()), this);
  title->setTextFormat(Qt::PlainText);
  title->setFont(BundledFonts::font({15, FontToken::Weight::semibold, FontToken::Design::standard}));
  title->setAccessibleName(title->text());
  title->setAccessibleDescription(QStringLiteral("heading"));
  title->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(Palette::text)));
  layout->addWidget(title);

  auto* lead = new QLabel(qs(Meaning::Diagnostics::lead()), this);
  lead->setTextFormat(Qt::PlainText);
  lead->setWordWrap(true);
  lead->setFont(BundledFonts::font(Fonts::body));
  lead->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(Palette::textSecondary)));
  layout->addWidget(lead);

  view_ = new QPlainTextEdit(this);
  view_->setReadOnly(true);
  view_->setPlainText(qs(text_));
  view_->setFont(BundledFonts::mono(11));
  view_->setFixedHeight(300);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setAccessibleName(qs(Meaning::Diagnostics::title()));
  view_->document()->setDocumentMargin(10);
  view_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                                      "border-radius: 6px; }")
                           .arg(rgba(Palette::fieldFill), rgba(Palette::text), rgba(Colour::white(0.16))));
  layout->addWidget(view_);

  auto* row = new QHBoxLayout();
  copy_ = new PillButton(qs(Meaning::Diagnostics::copy()), false, this);
  cancel_ = new PillButton(qs(Meaning::Diagnostics::cancel()), false, this);
  mail_ = new PillButton(qs(Meaning::Diagnostics::openInMail()), true, this);
  row->addWidget(copy_);
  row->addStretch(1);
  row->addWidget(cancel_);
  row->addWidget(mail_);
  layout->addLayout(row);

  connect(copy_, &QAbstractButton::clicked, this, [this] { copyText(); });
  connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);  // Escape rejects too
  connect(mail_, &QAbstractButton::clicked, this, [this] { openInMail(); });
}

// Return does not reach the base class, because QDialog would answer it by looking for a default
// button to click.
void DiagnosticsSheet::keyPressEvent(QKeyEvent* event) {
  // Return opens the mail, as the default button would; Escape cancels (the dialog's own).
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    openInMail();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The accessible name stays the plain title, so the check mark is not part of what assistive tools
// are given.
void DiagnosticsSheet::setCopied(bool copied) {
  copied_ = copied;
  // The check mark goes before the title while the copy is fresh.
  const QString title = qs(Meaning::Diagnostics::copy());
  copy_->setText(copied ? QStringLiteral("✓ ") + title : title);
  copy_->setAccessibleName(title);
}

// With copies at 0 and 1000 ms the first reset clears the mark at 1500 ms, and the second finds it
// already cleared at 2500 ms.
void DiagnosticsSheet::copyText() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(qs(text_));
  setCopied(true);
  // Each copy starts its own reset: a second copy does not keep the mark longer.
  later(copiedForMs, [this] { setCopied(false); });
}

// The text is handed over before the dialog closes. With an empty mail function the sheet still
// closes as accepted.
void DiagnosticsSheet::openInMail() {
  if (mail) mail(text_);
  accept();
}

void DiagnosticsSheet::paintEvent(QPaintEvent*) {
  // The application's dark window, whatever the desktop's colours: the texts are light.
  QPainter p(this);
  paintDarkWindow(p, rect());
}
