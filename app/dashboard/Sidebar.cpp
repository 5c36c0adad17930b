/*
 * Builds the whole column once, then shows whatever `setInputs` is given. Control runs in one
 * direction: clicks on pages, the settings door or the level picker go out through `onTab`,
 * `onSettings` and `onLevel`, and a page click alters no selection here. The owner answers by
 * calling `setInputs` with the new state, which sets accent, selected page, level and the
 * visibility of the settings and status blocks.
 */
#include "dashboard/Sidebar.hpp"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "dashboard/Labels.hpp"
#include "dashboard/SectionLabel.hpp"
#include "dashboard/model/DashboardDerived.hpp"
#include "dashboard/model/DashboardTabs.hpp"
#include "model/AppInfo.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningHeadline.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningSettings.hpp"
#include "visual/Palette.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"

MarkSymbol::MarkSymbol(QWidget* parent) : QWidget(parent) {
  setFixedSize(20, 20);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MarkSymbol::setAccent(const Accent& accent) {
  if (accent == accent_) return;
  accent_ = accent;
  update();
}

void MarkSymbol::paintEvent(QPaintEvent*) {
  // The symbol in white, then the gradient kept only where the symbol is.
  QImage image(size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, and the masking below relies on the alpha being zero
  // outside the symbol.
  image.fill(Qt::transparent);
  {
    // The inner block ends this painter before the image is drawn on the widget.
    QPainter s(&image);
    Icons::draw(s, "bolt.batteryblock.fill", rect(), 18, Qt::white);
    // SourceIn multiplies the gradient by the alpha already in the image, so only the symbol's
    // coverage matters and its white never shows.
    s.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, qtColour(accent_.top));
    g.setColorAt(1, qtColour(accent_.bottom));
    s.fillRect(rect(), g);
  }
  QPainter p(this);
  p.drawImage(0, 0, image);
}

namespace {

/// A one-point line in the hairline colour.
class Hairline : public QWidget {
 public:
  explicit Hairline(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), qtColour(Palette::hairline));
  }
};

}  // namespace

Sidebar::Sidebar(QWidget* parent) : QWidget(parent) {
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 44, 12, 20);
  column->setSpacing(2);

  auto* markRow = new QHBoxLayout;
  markRow->setContentsMargins(10, 0, 0, 18);
  markRow->setSpacing(8);
  mark_ = new MarkSymbol(this);
  markRow->addWidget(mark_);
  markRow->addWidget(plainLabel(QString::fromUtf8(AppInfo::name.data(), AppInfo::name.size()), Fonts::headline,
                                Palette::text, this));
  markRow->addStretch(1);
  column->addLayout(markRow);

  for (std::size_t i = 0; i < kAllDashboardTabs.size(); ++i) {
    const DashboardTab tab = kAllDashboardTabs[i];
    auto* button = new PageButton(symbol(tab), qText(title(tab)), this);
    button->setAccessibleDescription(qText(Meaning::Tabs::shortcutHint(shortcutNumber(tab))));
    // Built from pointer and length, which needs no terminating null.
    button->setObjectName(QString::fromUtf8(rawValue(tab).data(), rawValue(tab).size()));
    // The callback is looked up at the click, so it may be assigned after construction or left
    // empty.
    QObject::connect(button, &QAbstractButton::clicked, this, [this, tab] {
      if (onTab) onTab(tab);
    });
    // Stored by position in `kAllDashboardTabs`, while `pageButton` looks up by shortcut number
    // less one. The two must agree: the tab with shortcut 1 has to come first, and so on. The
    // array has room for six pages.
    pages_[i] = button;
    column->addWidget(button);
  }
  // Takes up the spare height, which keeps the settings, picker and status at the bottom.
  column->addStretch(1);

  // The settings door under a hairline; only when the settings can be opened.
  settingsBlock_ = new QWidget(this);
  auto* block = new QVBoxLayout(settingsBlock_);
  block->setContentsMargins(0, 0, 0, 12);
  block->setSpacing(0);
  auto* hairlineRow = new QHBoxLayout;
  hairlineRow->setContentsMargins(10, 0, 10, 8);
  hairlineRow->addWidget(new Hairline(settingsBlock_));
  block->addLayout(hairlineRow);
  settings_ = new SidebarDoor("gearshape", qText(Meaning::Panel::settings()), settingsBlock_);
  QObject::connect(settings_, &QAbstractButton::clicked, this, [this] {
    if (onSettings) onSettings();
  });
  block->addWidget(settings_);
  column->addWidget(settingsBlock_);

  auto* level = new QVBoxLayout;
  level->setContentsMargins(10, 0, 0, 16);
  level->setSpacing(6);
  level->addWidget(new SectionLabel(qText(Meaning::Settings::detailLevel()), this));
  QStringList titles;
  for (auto l : kAllDetailLevels) titles << qText(title(l));
  picker_ = new CapsulePicker(titles, 0, this);
  picker_->onSelect = [this](int index) {
    // The picker's index counts in the order its titles were added, which is that of
    // `kAllDetailLevels`.
    if (onLevel) onLevel(kAllDetailLevels[static_cast<std::size_t>(index)]);
  };
  level->addWidget(picker_, 0, Qt::AlignLeft);
  column->addLayout(level);

  status_ = new QWidget(this);
  auto* status = new QVBoxLayout(status_);
  status->setContentsMargins(10, 0, 0, 0);
  status->setSpacing(2);
  percent_ = plainLabel({}, Fonts::figure, Colour::white(1), status_);
  headline_ = new TextBlock({}, Fonts::caption, Palette::textSecondary, status_);
  status->addWidget(percent_);
  status->addWidget(headline_);
  column->addWidget(status_);
  // Nothing to show until `setInputs` brings a reading.
  status_->hide();
}

PageButton* Sidebar::pageButton(DashboardTab tab) const {
  return pages_[static_cast<std::size_t>(shortcutNumber(tab) - 1)];
}

// `inputs.data` is read only during this call and not kept, so it need not live longer.
void Sidebar::setInputs(const Inputs& inputs) {
  mark_->setAccent(inputs.accent);
  for (auto tab : kAllDashboardTabs) pageButton(tab)->setSelected(tab == inputs.tab);
  settingsBlock_->setVisible(inputs.settings);
  // Assumes two levels with `simple` first; a third level, or another order in `kAllDetailLevels`,
  // would mark the wrong segment.
  picker_->setSelected(inputs.level == DetailLevel::simple ? 0 : 1);
  const bool showStatus = inputs.tab != DashboardTab::now && inputs.data;
  // The texts are refreshed only when shown, and `data` may be null otherwise. Old texts can stay
  // in the hidden labels, but they are replaced before the block appears again.
  if (showStatus) {
    percent_->setText(qText(Formatting::percent(inputs.data->snapshot.percent)));
    headline_->setText(qText(Meaning::headline(situation(*inputs.data))));
  }
  status_->setVisible(showStatus);
}
