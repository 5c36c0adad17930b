#pragma once
// One JSON file of the storage root, loaded into and saved from one value type.
//
// `load` never throws: a missing file gives nothing; a file that does not decode
// is moved aside under a quarantine name and gives nothing; a file that exists
// but cannot be read gives nothing, is logged, and makes this store refuse to
// save until a later load reads the file again, so a ledger that could not be
// read is never overwritten. `save` writes a temporary file in the same folder,
// syncs it, renames it over the old one and syncs the folder: readers and a
// power loss see the old file or the new one, never a partial one. A save killed
// before its rename leaves its temporary file behind; the next load or save of the
// same file removes such files once the process that wrote them is gone.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/Clock.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"

/// The encoder of every saved file: sorted keys (nlohmann objects keep them
/// sorted), compact, dates as their ISO-8601 text, and every "/" inside a string
/// written as "\/".
struct JSONStoreEncoder {
  std::string encode(const Json& json) const;
};

// The file work behind `JSONFileStore`, independent of the value type.
namespace StoreFile {

struct ReadResult {
  enum class Status { read, missing, failed };
  Status status = Status::missing;
  std::string data;   // when read
  std::string error;  // when failed: what went wrong
};

/// Reads the whole file. Only "no such file" counts as missing.
ReadResult read(const std::filesystem::path& url);
/// Creates the folder of `url` with its parents; an existing folder is no error.
void createFolder(const std::filesystem::path& url);
/// Writes through a synced temporary file renamed over `url`, then syncs the
/// folder. Throws on the first failure, leaving the old file and no temporary file.
void writeAtomically(const std::filesystem::path& url, std::string_view data);
/// "events.json" at `now` → "events.unreadable-yyyyMMdd-HHmmss.json" (local time), same folder.
std::filesystem::path quarantineURL(const std::filesystem::path& url, Date now);
/// Moves the file to its quarantine name without replacing anything there, and logs.
void quarantine(const std::filesystem::path& url, const std::string& description, Date now);
/// Moves the file as `quarantine` does: the line it would log.
std::string setAside(const std::filesystem::path& url, const std::string& description, Date now);
/// Logs a file that exists but could not be read.
void logReadFailure(const std::filesystem::path& url, const std::string& error);
/// The error a store throws instead of saving over a file it could not read.
[[noreturn]] void refuseSave(const std::filesystem::path& url, const std::string& readError);
/// Removes the temporary files of `url` left behind by processes that no longer run
/// (a save killed before its rename). Files of a running process, this one included,
/// stay. Never throws.
void removeStaleTemporaries(const std::filesystem::path& url);
/// The temporary name "writeAtomically" uses in process `pid`: ".events.json.<pid>.<n>.tmp".
std::filesystem::path temporaryURL(const std::filesystem::path& url, long pid, unsigned n);
/// Logs a decoder that failed with something other than a decoding error.
void logDecoderFailure(const std::filesystem::path& url, const std::string& error);
/// Deletes the file; a missing file is no error.
void remove(const std::filesystem::path& url);
/// The wall clock stores use unless given another.
const Clock& systemClock();

}  // namespace StoreFile

template <class Value>
class JSONFileStore {
 public:
  explicit JSONFileStore(std::filesystem::path url, const Clock& clock = StoreFile::systemClock())
      : url_(std::move(url)), clock_(&clock) {}

  const std::filesystem::path& url() const { return url_; }

  static JSONStoreEncoder makeEncoder() { return {}; }

  /// The stored value, or nothing (missing, unreadable or not decodable). Never throws.
  std::optional<Value> load() {
    StoreFile::removeStaleTemporaries(url_);
    auto file = StoreFile::read(url_);
    if (file.status == StoreFile::ReadResult::Status::failed) {
      unreadable_ = file.error;
      StoreFile::logReadFailure(url_, file.error);
      return std::nullopt;
    }
    unreadable_.reset();
    if (file.status == StoreFile::ReadResult::Status::missing) return std::nullopt;
    try {
      return jsonc::decode<Value>(Json::parse(file.data));
    } catch (const jsonc::DecodingError& e) {
      quarantine(e.what());
    } catch (const Json::exception& e) {
      quarantine(e.what());
    } catch (const std::exception& e) {
      // Not a verdict on the file but a fault of the decoder: leave the file where it
      // is and do not save over it until a later load reads it.
      unreadable_ = e.what();
      StoreFile::logDecoderFailure(url_, e.what());
    } catch (...) {
      unreadable_ = "unknown failure while decoding";
      StoreFile::logDecoderFailure(url_, *unreadable_);
    }
    return std::nullopt;
  }

  /// Writes `value` atomically; throws the first failure. Refuses while the last
  /// load could not read the file.
  void save(const Value& value) {
    if (unreadable_) StoreFile::refuseSave(url_, *unreadable_);
    StoreFile::createFolder(url_);
    StoreFile::removeStaleTemporaries(url_);
    const Json json = value;
    StoreFile::writeAtomically(url_, makeEncoder().encode(json));
  }

  /// Moves the undecodable file aside and logs; used by `load`.
  void quarantine(const std::string& description) { StoreFile::quarantine(url_, description, clock_->now()); }

  /// Why the last load could not read the file (it exists but is unreadable); nothing after a
  /// load that read it or found none. While set, `save` refuses.
  const std::optional<std::string>& readFailure() const { return unreadable_; }

  /// Deletes the file (a running session's file when the session ends).
  void remove() { StoreFile::remove(url_); }

 private:
  std::filesystem::path url_;
  const Clock* clock_;
  std::optional<std::string> unreadable_;  // why the last load could not read the file
};
