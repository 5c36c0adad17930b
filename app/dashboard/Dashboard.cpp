#include "dashboard/Dashboard.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "dashboard/Labels.hpp"
#include "dashboard/model/DashboardDerived.hpp"
#include "dashboard/model/DashboardTabs.hpp"
#include "texts/MeaningCharger.hpp"
#include "visual/Palette.hpp"
#include "visual/views/QtColour.hpp"

namespace {

/// The one-point line between the sidebar and the pages.
class Divider : public QWidget {
 public:
  explicit Divider(QWidget* parent) : QWidget(parent) { setFixedWidth(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), qtColour(Palette::hairline));
  }
};

}  // namespace

Dashboard::Dashboard(const DashboardActions& actions, const DashboardEnvironment& environment, QWidget* parent)
    : QWidget(parent), actions_(actions), environment_(environment) {
  backdrop_ = new WindowBackdrop(Accent::battery, this, environment_.clock);
  backdrop_->setOpaque(environment_.reduceTransparency);
  backdrop_->lower();

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  sidebar_ = new Sidebar(this);
  row->addWidget(sidebar_);
  row->addWidget(new Divider(this));

  column_ = new QScrollArea(this);
  column_->setFrameShape(QFrame::NoFrame);
  column_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column_->setWidgetResizable(true);
  column_->viewport()->setAutoFillBackground(false);
  content_ = new QWidget;
  content_->setAutoFillBackground(false);
  // The scroll area makes the page as high as its height for the width it gets: its minimum,
  // which counts each wrapped text at a width of its own, would leave room under the page.
  content_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  // The page keeps to the left in a column of at most 620 points. The column stands in a row
  // beside a stretch, so the row hands it its width and asks its height for that same width
  // (a capped widget in a vertical layout is asked its height for the layout's whole width).
  auto* pageRow = new QHBoxLayout(content_);
  pageRow->setContentsMargins(kPadX, kPadTop, kPadX, kPadBottom);
  pageRow->setSpacing(0);
  pageColumn_ = new QWidget(content_);
  pageColumn_->setMaximumWidth(kPageMaxWidth);
  pageRow->addWidget(pageColumn_, 1);  // grows first, up to its widest; the stretch takes the rest
  pageRow->addStretch(0);
  auto* page = new QVBoxLayout(pageColumn_);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  noBattery_ = new TextBlock(qText(Meaning::noBattery()), Fonts::body, Palette::textSecondary, pageColumn_);
  page->addWidget(noBattery_);
  page->addStretch(1);
  column_->setWidget(content_);
  // The page column shows the window's backdrop through it.
  content_->setAutoFillBackground(false);
  row->addWidget(column_, 1);

  sidebar_->onTab = [this](DashboardTab tab) {
    if (onTab) onTab(tab);
  };
  sidebar_->onLevel = [this](DetailLevel level) {
    if (onLevel) onLevel(level);
  };
  sidebar_->onSettings = [this] {
    if (actions_.openRoute) actions_.openRoute(Route::settings(SettingsTab::general));
  };

  // Ctrl+1 … Ctrl+6 choose the pages, Ctrl+, opens the settings.
  for (auto tab : kAllDashboardTabs) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | (Qt::Key_0 + shortcutNumber(tab))), this);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, this, [this, tab] {
      if (onTab) onTab(tab);
    });
  }
  auto* settings = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
  settings->setContext(Qt::WindowShortcut);
  QObject::connect(settings, &QShortcut::activated, this, [this] {
    if (actions_.openRoute) sidebar_->settingsDoor()->click();
  });
}

void Dashboard::setInputs(const Inputs& inputs) {
  // The glow and the mark take the attention's tone; the marker colours only the status dot.
  const Accent shade = inputs.data ? toneAccent(*inputs.data) : Accent::battery;
  // The accent fades while the window is on screen and was already showing a reading;
  // the first reading, or one arriving while away, shows at once.
  backdrop_->setAccent(shade, inputs.visible && hadData_);
  hadData_ = inputs.data != nullptr && inputs.visible;
  sidebar_->setInputs(Sidebar::Inputs{.tab = inputs.tab,
                                      .level = inputs.level,
                                      .data = inputs.data,
                                      .accent = shade,
                                      .settings = static_cast<bool>(actions_.openRoute)});

  noBattery_->setVisible(!inputs.data);
  if (!inputs.data || (page_ && pageTab_ != inputs.tab)) {
    delete page_;
    page_ = nullptr;
  }
  if (!inputs.data) return;
  const DashboardPageInputs pageInputs{*inputs.data, inputs.visible, inputs.selectedEvent};
  if (page_) {
    page_->setInputs(pageInputs);
    return;
  }
  pageTab_ = inputs.tab;
  page_ = makeDashboardPage(inputs.tab, pageInputs, DashboardPageContext{actions_, environment_}, pageColumn_);
  auto* layout = static_cast<QVBoxLayout*>(pageColumn_->layout());
  layout->insertWidget(1, page_);
  page_->show();
  column_->verticalScrollBar()->setValue(0);
}

void Dashboard::environmentChanged() {
  backdrop_->setOpaque(environment_.reduceTransparency);
  delete page_;
  page_ = nullptr;
}

int Dashboard::sidebarHeight() const {
  // The sidebar is fixed in width, so its wrapped status has one height.
  auto* layout = sidebar_->layout();
  layout->activate();
  return layout->hasHeightForWidth() ? layout->totalHeightForWidth(Sidebar::kWidth) : layout->totalSizeHint().height();
}

void Dashboard::resizeEvent(QResizeEvent* e) {
  backdrop_->setGeometry(rect());
  QWidget::resizeEvent(e);
}
