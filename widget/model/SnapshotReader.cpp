#include "widget/model/SnapshotReader.hpp"

namespace SnapshotReader {

std::optional<WidgetSnapshot> decode(std::string_view text) {
  try {
    return jsonc::decode<WidgetSnapshot>(Json::parse(text));
  } catch (const jsonc::DecodingError&) {
  } catch (const Json::exception&) {
  }
  return std::nullopt;
}

std::optional<WidgetSnapshot> read(const Sources& sources) {
  if (sources.file) {
    if (auto text = sources.file())
      if (auto snapshot = decode(*text)) return snapshot;
  }
  if (!sources.setting) return std::nullopt;
  auto stored = sources.setting();
  if (!stored) return std::nullopt;
  if (stored->is_string()) return decode(stored->get_ref<const std::string&>());
  // A record stored as a dictionary rather than as its text.
  if (stored->is_object()) {
    try {
      return jsonc::decode<WidgetSnapshot>(*stored);
    } catch (const jsonc::DecodingError&) {
    } catch (const Json::exception&) {
    }
  }
  return std::nullopt;
}

}  // namespace SnapshotReader
