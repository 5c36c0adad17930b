#include "loop/QtSignalListener.hpp"

#include <QObject>
#include <QSocketNotifier>

struct QtSignalListener::Impl {
  CrossSignal::Listener listener;
  std::unique_ptr<QSocketNotifier> notifier;

  Impl(std::string_view name, std::function<void()> callback, const std::filesystem::path& root)
      : listener(name, std::move(callback), root) {
    if (listener.fd() < 0) return;
    notifier = std::make_unique<QSocketNotifier>(listener.fd(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { listener.dispatch(); });
  }
};

QtSignalListener::QtSignalListener(std::string_view name, std::function<void()> callback,
                                   const std::filesystem::path& root)
    : impl_(std::make_unique<Impl>(name, std::move(callback), root)) {}

QtSignalListener::~QtSignalListener() = default;

bool QtSignalListener::listening() const { return impl_->notifier != nullptr; }
