#pragma once
// Counts the paint events of a window's widgets, and lists the timers that run under an object:
// what a screen costs while nothing happens.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <vector>

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* root) : root_(root) { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && (widget == root_ || root_->isAncestorOf(widget))) ++paints;
    }
    return false;
  }

 private:
  QWidget* root_;
};

inline std::vector<QTimer*> runningTimers(QObject* root) {
  std::vector<QTimer*> running;
  for (auto* timer : root->findChildren<QTimer*>())
    if (timer->isActive()) running.push_back(timer);
  return running;
}
