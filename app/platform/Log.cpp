/*
 * Hands out named spdlog loggers that all share two sinks, one writing to standard error and one
 * keeping a bounded record in memory. Outside values are wrapped in two control characters by
 * priv; the marks travel inside the message, and each sink resolves them its own way, the first by
 * dropping the marks, the second by replacing what they enclose. Loggers and sinks belong to one
 * registry built on first use, so reading or clearing the record works before any logger exists.
 */
#include "platform/Log.hpp"

#include <chrono>
#include <deque>
#include <map>
#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace {

constexpr char kStart = '\x1e';
constexpr char kEnd = '\x1f';

// Standard error, with marked values shown as they are.
class ShownSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit ShownSink(std::shared_ptr<spdlog::sinks::sink> inner) : inner_(std::move(inner)) {}

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    const std::string_view payload(msg.payload.data(), msg.payload.size());
    if (payload.find(kStart) == std::string_view::npos) {
      inner_->log(msg);
      return;
    }
    const std::string text = Log::shown(payload);
    // The copied message holds views, not text, so the string it is pointed at must stay alive
    // until the inner sink has returned.
    spdlog::details::log_msg copy = msg;
    copy.payload = spdlog::string_view_t(text.data(), text.size());
    inner_->log(copy);
  }
  void flush_() override { inner_->flush(); }

 private:
  std::shared_ptr<spdlog::sinks::sink> inner_;
};

// Keeps the last `Log::kKeptLines` lines in memory.
class MemorySink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<Log::Entry> entries() {
    // base_sink holds this same mutex while it calls sink_it_, so the copy never sees a half-made
    // change. For the same reason sink_it_ must not lock it again.
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
  }
  void clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    using namespace std::chrono;
    Log::Entry entry;
    entry.time = Date(duration<double>(msg.time.time_since_epoch()).count());
    entry.level = msg.level;
    entry.category.assign(msg.logger_name.begin(), msg.logger_name.end());
    // The marks are resolved before the line is stored, so the marked value itself never enters
    // the record.
    entry.message = Log::recorded(std::string_view(msg.payload.data(), msg.payload.size()));
    if (entries_.size() == Log::kKeptLines) entries_.pop_front();
    entries_.push_back(std::move(entry));
  }
  void flush_() override {}

 private:
  std::deque<Log::Entry> entries_;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
  std::shared_ptr<spdlog::sinks::stderr_sink_mt> standardErrorSink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
  std::shared_ptr<ShownSink> standardError = std::make_shared<ShownSink>(standardErrorSink);
  std::shared_ptr<MemorySink> memory = std::make_shared<MemorySink>();

  Registry() {
    // The pattern goes to the inner sink because ShownSink forwards messages unformatted; a
    // pattern set on the wrapper would have no effect.
    standardErrorSink->set_pattern(std::string("%Y-%m-%d %H:%M:%S.%e %l ") + Log::kSubsystem + "[%n] %v");
  }
};

Registry& registry() {
  static Registry* instance = new Registry();  // never destroyed: loggers may be used during exit
  return *instance;
}

}  // namespace

namespace Log {

std::shared_ptr<spdlog::logger> category(const std::string& name) {
  auto& r = registry();
  // Held across both lookup and insertion, so two threads asking for the same new name get one
  // logger.
  std::lock_guard lock(r.mutex);
  auto it = r.loggers.find(name);
  if (it != r.loggers.end()) return it->second;
  auto logger = std::make_shared<spdlog::logger>(name, spdlog::sinks_init_list{r.standardError, r.memory});
  logger->set_level(spdlog::level::info);
  logger->flush_on(spdlog::level::warn);
  r.loggers.emplace(name, logger);
  return logger;
}

std::string priv(std::string_view value) {
  std::string out(1, kStart);
  // Dropping both marks from the value keeps it from closing its own mark early, which would let
  // its remainder into the record.
  for (char c : value)
    if (c != kStart && c != kEnd) out += c;
  out += kEnd;
  return out;
}

std::string shown(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (char c : message)
    if (c != kStart && c != kEnd) out += c;
  return out;
}

std::string recorded(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  bool inside = false;
  for (char c : message) {
    if (c == kStart) {
      // Written at the opening mark, so a message cut off before its closing mark still shows the
      // placeholder. "open \x1eplan\x1f now" becomes "open <private> now".
      if (!inside) out += "<private>";
      inside = true;
    } else if (c == kEnd) {
      inside = false;
    } else if (!inside) {
      out += c;
    }
  }
  return out;
}

std::vector<Entry> recent() { return registry().memory->entries(); }

void clearRecent() { registry().memory->clear(); }

}  // namespace Log
