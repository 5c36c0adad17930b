/*
 * Lays out the tab once, in the constructor, as a single centred column: icon, name, version,
 * texts, then the links that the inputs provide for. The inputs are copied and never read again
 * after that, while the context is held by reference, so every click looks up its action as it is
 * at that moment. The diagnostics button leads to prepareReport, which keeps the report text in
 * the widget until the sheet's closing callback clears it.
 */
#include "settings/AboutSettings.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/AppInfo.hpp"
#include "settings/SettingsForm.hpp"
#include "texts/MeaningReport.hpp"
#include "texts/MeaningSettings.hpp"
#include "visual/Accent.hpp"
#include "visual/Fonts.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }

// Setting a new size policy replaces the label's old one whole, so height-for-width is switched on
// again here. Without it the layout would not ask how tall the text is at its real width, and
// wrapped lines could be cut off. A maxWidth of 0 means no cap.
QLabel* centred(const QString& text, const FontToken& font, bool secondary, int maxWidth = 0) {
  auto* label = SettingsForm::plainLabel(text, secondary);
  label->setFont(BundledFonts::font(font));
  label->setAlignment(Qt::AlignHCenter);
  if (maxWidth > 0) label->setMaximumWidth(maxWidth);
  QSizePolicy wide(QSizePolicy::Expanding, QSizePolicy::Preferred);
  wide.setHeightForWidth(true);
  label->setSizePolicy(wide);
  return label;
}

/// Adds a wrapping text centred in the column, as wide as it may be. A row of its own gives it
/// that width when its height is worked out (an aligned item would be asked at the column's
/// whole width and then drawn narrower, losing its last lines).
void addCentred(QVBoxLayout* column, QLabel* label) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  // The label takes 100 of the row's 102 stretch parts until its maximum width stops it; the side
  // stretches then share the rest equally. In a row 500 wide, a label capped at 360 leaves 70 on
  // either side.
  row->addWidget(label, 100);
  row->addStretch(1);
  column->addLayout(row);
}

QPushButton* link(const QString& text) {
  auto* button = new QPushButton(text);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFont(BundledFonts::font(Fonts::body));
  button->setStyleSheet(QString("QPushButton { color: %1; background: transparent; border: none; padding: 2px; }")
                            .arg(qtColour(Accent::holding.top).name()));
  return button;
}
}  // namespace

AboutSettings::AboutSettings(SettingsContext& context, const SettingsInputs& inputs, QWidget* parent)
    : QWidget(parent), context_(context), inputs_(inputs) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(28, 28, 28, 28);
  column->setSpacing(10);

  auto* icon = new QLabel;
  icon->setObjectName("icon");
  icon->setPixmap(Icons::pixmap("battery.100percent.bolt", 96, qtColour(Accent::holding.top)));
  icon->setFixedSize(96, 96);
  icon->setAlignment(Qt::AlignCenter);
  column->addWidget(icon, 0, Qt::AlignHCenter);

  auto* name = centred(q(std::string(AppInfo::name)), FontToken{22, FontToken::Weight::semibold}, false);
  name->setObjectName("name");
  addCentred(column, name);
  // Made without centred(), which takes a FontToken, because the version is set in the mono font.
  auto* version = SettingsForm::plainLabel(q(Meaning::Settings::version(inputs_.version)), true);
  version->setObjectName("version");
  version->setFont(BundledFonts::mono(12));
  version->setAlignment(Qt::AlignHCenter);
  addCentred(column, version);
  column->addSpacing(6);
  auto* line = centred(q(Meaning::Settings::aboutLine()), Fonts::body, false, 360);
  line->setObjectName("aboutLine");
  addCentred(column, line);
  auto* privacy = centred(q(Meaning::Settings::privacy()), Fonts::caption, true, 360);
  privacy->setObjectName("privacy");
  addCentred(column, privacy);
  column->addSpacing(8);
  auto* seller = centred(q(Meaning::Settings::seller()), Fonts::caption, true);
  seller->setObjectName("seller");
  addCentred(column, seller);

  if (inputs_.siteURL) {
    auto* site = link(q(Meaning::Settings::siteLink()));
    site->setObjectName("siteLink");
    const auto url = *inputs_.siteURL;
    connect(site, &QPushButton::clicked, this, [this, url] {
      // An unset action makes the click do nothing; the link itself is still shown.
      if (context_.actions.openURL) context_.actions.openURL(url);
    });
    column->addWidget(site, 0, Qt::AlignHCenter);
  }
  // Both the address and the mail link are needed. The diagnostics button sits in the same block
  // because its caption names the address, so without support details there is no way to start a
  // report from this tab.
  if (inputs_.supportEmail && inputs_.supportMailURL) {
    auto* mail = link(q(Meaning::Settings::supportLine(*inputs_.supportEmail)));
    mail->setObjectName("supportLine");
    const auto url = *inputs_.supportMailURL;
    connect(mail, &QPushButton::clicked, this, [this, url] {
      if (context_.actions.openURL) context_.actions.openURL(url);
    });
    column->addWidget(mail, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    auto* button = new QPushButton(q(Meaning::Diagnostics::button()));
    button->setObjectName("diagnostics");
    connect(button, &QPushButton::clicked, this, [this] { prepareReport(); });
    column->addWidget(button, 0, Qt::AlignHCenter);
    auto* caption = centred(q(Meaning::Diagnostics::caption(*inputs_.supportEmail)), Fonts::caption, true, 360);
    caption->setObjectName("diagnosticsCaption");
    addCentred(column, caption);
  }
  // As high as its content: the tab does not stretch.
  column->addStretch(1);
}

void AboutSettings::prepareReport() {
  // The report is stored before the sheet is asked for, since the sheet is given the stored text.
  // With no report action the sheet still opens, on an empty text.
  report_ = context_.actions.diagnosticsReport ? context_.actions.diagnosticsReport() : std::string();
  if (!context_.actions.showDiagnostics) {
    // No sheet can be shown, so the report is dropped again: report() holds a value only while a
    // sheet is up.
    report_.reset();
    return;
  }
  // The sheet may close after this tab is gone. The callback therefore holds its own share of the
  // alive flag, which the destructor sets to false, and tests it before touching the widget.
  context_.actions.showDiagnostics(*report_, [this, alive = alive_] {
    if (*alive) report_.reset();
  });
}
