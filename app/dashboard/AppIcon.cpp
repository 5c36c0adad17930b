#include "dashboard/AppIcon.hpp"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <map>
#include <memory>
#include <thread>

#include "dashboard/model/DesktopEntries.hpp"
#include "platform/Inbox.hpp"
#include "visual/Palette.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

/// The process's index and cache. Only the event loop's thread reads or writes `cache` and
/// `icons`; the indexing thread hands its result over through a queued call.
struct Store {
  bool started = false;
  int generation = 0;
  std::optional<std::map<std::string, std::string>> icons;
  std::map<std::string, std::optional<QIcon>> cache;
};

Store& store() {
  static Store s;
  return s;
}

/// The indexing thread's way back to the event loop: a child of the application object that
/// closes its inbox as it goes, so the thread never reaches an application object that is gone.
class IndexDesk : public QObject {
 public:
  explicit IndexDesk(QObject* application)
      : QObject(application), inbox_(std::make_shared<Inbox>([this](std::function<void()> work) {
          QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
        })) {}
  ~IndexDesk() override { inbox_->close(); }
  std::shared_ptr<Inbox> inbox() const { return inbox_; }

 private:
  std::shared_ptr<Inbox> inbox_;
};

void startIndex(std::vector<std::filesystem::path> dirs) {
  Store& s = store();
  auto* application = QCoreApplication::instance();
  if (!application) return;
  s.started = true;
  const int generation = ++s.generation;
  // One desk per index, let go once its result is in (or the application goes first).
  auto* desk = new IndexDesk(application);
  std::thread([dirs = std::move(dirs), generation, inbox = desk->inbox(), desk] {
    auto icons = std::make_shared<std::map<std::string, std::string>>(DesktopEntries::icons(dirs));
    inbox->post([icons, generation, desk] {
      // Runs on the loop through the desk, so only while the desk lives.
      desk->deleteLater();
      Store& s = store();
      if (generation != s.generation) return;  // a newer index replaced it
      s.icons = std::move(*icons);
      s.cache.clear();
      emit AppIconIndexSignal::instance().ready();
    });
  }).detach();
}

std::optional<QIcon> resolve(const std::map<std::string, std::string>& icons, const std::string& bundleId) {
  const auto name = DesktopEntries::iconFor(icons, bundleId);
  if (!name) return std::nullopt;
  const QString text = QString::fromStdString(*name);
  QIcon icon;
  if (QFileInfo(text).isAbsolute()) {
    if (QFileInfo(text).isFile()) icon = QIcon(text);
  } else {
    icon = QIcon::fromTheme(text);
  }
  if (icon.isNull() || icon.pixmap(AppIcon::kSide).isNull()) return std::nullopt;
  return icon;
}

/// A 13-point symbol: the icon font's glyphs fill about five sixths of their em square.
constexpr double kSymbolPixels = 16;

}  // namespace

AppIconIndexSignal& AppIconIndexSignal::instance() {
  static AppIconIndexSignal* signal = new AppIconIndexSignal;  // lives as long as the process
  return *signal;
}

AppIcon::AppIcon(std::optional<std::string> bundleId, std::string symbol, QWidget* parent)
    : QWidget(parent), bundleId_(std::move(bundleId)), symbol_(std::move(symbol)) {
  setFixedSize(kSide, kSide);
  setAccessibleName({});
  setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(&AppIconIndexSignal::instance(), &AppIconIndexSignal::ready, this, qOverload<>(&QWidget::update));
}

void AppIcon::set(std::optional<std::string> bundleId, std::string symbol) {
  if (bundleId == bundleId_ && symbol == symbol_) return;
  bundleId_ = std::move(bundleId);
  symbol_ = std::move(symbol);
  update();
}

bool AppIcon::showsIcon() const { return bundleId_ && lookup(*bundleId_).has_value(); }

bool AppIcon::indexReady() { return store().icons.has_value(); }

void AppIcon::reindex(std::vector<std::filesystem::path> dirs) {
  Store& s = store();
  s.icons.reset();
  s.cache.clear();
  startIndex(std::move(dirs));
}

std::optional<QIcon> AppIcon::lookup(const std::string& bundleId) {
  Store& s = store();
  if (!s.started) startIndex(DesktopEntries::dataDirs());
  if (!s.icons) return std::nullopt;
  if (auto it = s.cache.find(bundleId); it != s.cache.end()) return it->second;
  auto icon = resolve(*s.icons, bundleId);
  s.cache.emplace(bundleId, icon);
  return icon;
}

void AppIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (bundleId_) {
    if (auto icon = lookup(*bundleId_)) {
      icon->paint(&p, rect(), Qt::AlignCenter);
      return;
    }
  }
  const QRectF field(1, 1, 30, 30);
  p.fillPath(roundedShape(field, 8), qtColour(Palette::fieldFill));
  Icons::draw(p, symbol_, field, kSymbolPixels, qtColour(Palette::textSecondary));
}
