#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

/// Plays one silent movie over and over. The view asks it to play or pause; it hands
/// every decoded frame to `onFrame`.
class AmbientPlayer {
 public:
  virtual ~AmbientPlayer() = default;
  /// The movie to loop (a file or a ":/" resource).
  virtual void setSource(const QString& path) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual bool playing() const = 0;
  std::function<void(const QImage&)> onFrame;

  /// The player on the system's media framework: muted, looping without end and restarted
  /// should the end of the movie be reached anyway.
  static std::unique_ptr<AmbientPlayer> media();
};
