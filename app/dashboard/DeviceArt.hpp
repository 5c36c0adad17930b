#pragma once
// A device model's picture with its screen found: the picture, a mask of the screen and the
// screen's box. Made once per model code per process and kept in one cache that the device
// pictures and the notch read on the event loop.
#include <QImage>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "visual/Rect.hpp"

struct DeviceArt {
  /// The model's picture, 512 × 512.
  QImage image;
  /// 512 × 512: opaque white on the screen, transparent elsewhere.
  QImage screen;
  /// The screen's box in unit coordinates of the picture, origin top-left.
  Rect box;

  /// The side of the picture in pixels.
  static constexpr int side = 512;

  /// The art of a 512 × 512 picture (converted to premultiplied ARGB when it is not): nothing
  /// when the flood fill from the centre finds no screen larger than 5 % of the picture.
  static std::optional<DeviceArt> make(const QImage& picture);
};

/// Where the pictures of device models come from.
class DeviceArtSource {
 public:
  virtual ~DeviceArtSource() = default;
  /// The picture of a model code, any size; nothing when there is none.
  virtual std::optional<QImage> picture(const std::string& model) = 0;
};

/// The shipped source: this system has no picture per device model, so every device draws
/// its symbol.
class NoDeviceArt final : public DeviceArtSource {
 public:
  std::optional<QImage> picture(const std::string&) override { return std::nullopt; }
};

/// The process's art, by model code. Misses are kept too, so a model's picture is looked at
/// once. Used on the event loop only.
class DeviceArtCache {
 public:
  explicit DeviceArtCache(std::unique_ptr<DeviceArtSource> source);

  /// The one cache of the process (over `NoDeviceArt` until a source is set).
  static DeviceArtCache& shared();
  /// Replaces the source and forgets what was made from the previous one.
  void setSource(std::unique_ptr<DeviceArtSource> source);

  /// The art of `model`, made on the first look; nothing for an empty model code.
  std::shared_ptr<const DeviceArt> art(const std::string& model);
  /// How many models were looked up at the source so far.
  int made() const { return made_; }

 private:
  std::unique_ptr<DeviceArtSource> source_;
  std::map<std::string, std::shared_ptr<const DeviceArt>> entries_;
  int made_ = 0;
};
