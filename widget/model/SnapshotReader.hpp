#pragma once
// Reads the last snapshot the application published: "snapshot.json" in the storage root,
// else the same record under the shared setting "widget.snapshot". The file wins whenever it
// decodes, even over a newer setting. Reads anew at every call and keeps nothing.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/Json.hpp"
#include "model/WidgetSnapshot.hpp"

namespace SnapshotReader {

/// The two places, each read when asked: the file's bytes (none when it is missing or cannot
/// be read) and the setting's stored value (none when unset or the settings cannot be opened).
struct Sources {
  std::function<std::optional<std::string>()> file;
  std::function<std::optional<Json>()> setting;
};

/// One record from JSON text with ISO-8601 dates; none when it does not decode.
std::optional<WidgetSnapshot> decode(std::string_view text);
/// The file's record, else the setting's (its text, as the application stores it), else none.
std::optional<WidgetSnapshot> read(const Sources& sources);

}  // namespace SnapshotReader
