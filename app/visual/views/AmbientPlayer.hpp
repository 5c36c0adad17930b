#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

/// Plays one silent movie over and over. The view asks it to play or pause; it hands
/// every decoded frame to `onFrame`.
class AmbientPlayer {
 public:
  /// A decoded picture and where it sits in the movie: from `start` to `end`, in
  /// microseconds from the movie's beginning (-1 when the player cannot tell).
  struct Frame {
    QImage image;
    qint64 start = -1;
    qint64 end = -1;
  };

  virtual ~AmbientPlayer() = default;
  /// The movie to loop (a file or a ":/" resource).
  virtual void setSource(const QString& path) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual bool playing() const = 0;
  /// How long the movie runs, in microseconds (-1 while unknown).
  virtual qint64 duration() const { return -1; }
  std::function<void(const Frame&)> onFrame;

  /// The player on the system's media framework: muted, looping without end and restarted
  /// should the end of the movie be reached anyway.
  static std::unique_ptr<AmbientPlayer> media();
};
