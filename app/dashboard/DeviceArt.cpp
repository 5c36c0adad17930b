/*
 * Turns a device picture into art with its screen marked out, and remembers the result per model
 * code. The cache fetches a picture from its source, fits it into a square canvas and passes that
 * to make, which has ScreenFill find the screen. A failure at any of these steps is stored as a
 * null entry, so that model is not tried again until the source is replaced.
 */
#include "dashboard/DeviceArt.hpp"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>
#include <span>

#include "dashboard/model/ScreenFill.hpp"

// The pixel run handed to ScreenFill is sized by this class's side, so both must agree.
static_assert(DeviceArt::side == ScreenFill::side);

std::optional<DeviceArt> DeviceArt::make(const QImage& picture) {
  if (picture.isNull() || picture.width() != side || picture.height() != side) return std::nullopt;
  QImage image = picture.format() == QImage::Format_ARGB32_Premultiplied
                     ? picture
                     : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Rows are 2048 bytes in this format, so the pixels lie in one run.
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
  // The span only borrows the image's pixels, so the image has to stay alive and unchanged during
  // the search.
  auto found = ScreenFill::find(std::span<const std::uint32_t>(pixels, std::size_t(side) * side));
  if (!found) return std::nullopt;
  auto* mask = new std::vector<std::uint32_t>(std::move(found->mask));
  // The image uses the vector's memory without copying it. The vector therefore lives on the heap,
  // and the cleanup function deletes it when the last copy of the image lets go.
  QImage screen(reinterpret_cast<const uchar*>(mask->data()), side, side, side * 4,
                QImage::Format_ARGB32_Premultiplied, [](void* data) { delete static_cast<std::vector<std::uint32_t>*>(data); },
                mask);
  return DeviceArt{std::move(image), std::move(screen), found->box};
}

DeviceArtCache::DeviceArtCache(std::unique_ptr<DeviceArtSource> source) : source_(std::move(source)) {}

DeviceArtCache& DeviceArtCache::shared() {
  static DeviceArtCache cache(std::make_unique<NoDeviceArt>());
  return cache;
}

void DeviceArtCache::setSource(std::unique_ptr<DeviceArtSource> source) {
  // Art already handed out stays valid through its shared pointer, and the count in made_ carries
  // on.
  source_ = std::move(source);
  entries_.clear();
}

std::shared_ptr<const DeviceArt> DeviceArtCache::art(const std::string& model) {
  Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
  if (model.empty()) return nullptr;
  if (auto it = entries_.find(model); it != entries_.end()) return it->second;
  ++made_;
  std::shared_ptr<const DeviceArt> art;
  if (auto picture = source_ ? source_->picture(model) : std::nullopt) {
    // The picture drawn into a 512 × 512 bitmap, as large as fits, centred.
    QImage canvas(DeviceArt::side, DeviceArt::side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    if (!picture->isNull()) {
      QPainter p(&canvas);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      // A 300 × 600 picture becomes 256 × 512 and is drawn at x = (512 - 256) / 2 = 128, y = 0.
      // The painter's scope ends before make reads the canvas.
      const QSize fitted = picture->size().scaled(DeviceArt::side, DeviceArt::side, Qt::KeepAspectRatio);
      p.drawImage(QRect(QPoint((DeviceArt::side - fitted.width()) / 2, (DeviceArt::side - fitted.height()) / 2), fitted),
                  *picture);
    }
    if (auto made = DeviceArt::make(canvas)) art = std::make_shared<const DeviceArt>(std::move(*made));
  }
  // Stored even when null, which is how a miss is remembered.
  entries_.emplace(model, art);
  return art;
}
