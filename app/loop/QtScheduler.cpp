#include "loop/QtScheduler.hpp"

#include <chrono>
#include <cmath>
#include <map>

#include <QMetaObject>
#include <QObject>
#include <QTimer>

namespace {

std::chrono::milliseconds toMilliseconds(double seconds) {
  if (!(seconds > 0)) return std::chrono::milliseconds(0);
  // A QTimer takes an int of milliseconds; longer periods are held at about 24 days.
  const double ms = std::min(std::ceil(seconds * 1000), 2'000'000'000.0);
  return std::chrono::milliseconds(static_cast<long long>(ms));
}

}  // namespace

struct QtScheduler::Impl {
  QObject context;  // owns the timers; queued calls to it die with it
  std::map<TimerId, QTimer*> timers;
  TimerId lastId = 0;

  TimerId start(double seconds, bool repeating, std::function<void()> work) {
    const TimerId id = ++lastId;
    auto* timer = new QTimer(&context);
    timer->setSingleShot(!repeating);
    timer->setInterval(toMilliseconds(seconds));
    QObject::connect(timer, &QTimer::timeout, &context, [this, id, repeating, work = std::move(work)] {
      if (!repeating) drop(id);
      work();
    });
    timers[id] = timer;
    timer->start();
    return id;
  }

  void drop(TimerId id) {
    auto found = timers.find(id);
    if (found == timers.end()) return;
    found->second->stop();
    found->second->deleteLater();
    timers.erase(found);
  }
};

QtScheduler::QtScheduler()
    : impl_(std::make_unique<Impl>()),
      inbox_(std::make_shared<Inbox>([context = &impl_->context](std::function<void()> work) {
        QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
      })) {}

QtScheduler::~QtScheduler() {
  // No worker reaches the context once the inbox is closed; what waits in the queue dies with it.
  inbox_->close();
}

Scheduler::TimerId QtScheduler::every(double seconds, std::function<void()> work) {
  return impl_->start(seconds, true, std::move(work));
}

Scheduler::TimerId QtScheduler::after(double seconds, std::function<void()> work) {
  return impl_->start(seconds, false, std::move(work));
}

void QtScheduler::cancel(TimerId timer) { impl_->drop(timer); }

void QtScheduler::post(std::function<void()> work) { inbox_->post(std::move(work)); }

std::shared_ptr<Inbox> QtScheduler::inbox() { return inbox_; }
