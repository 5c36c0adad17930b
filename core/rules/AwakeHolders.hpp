#pragma once
// What keeps the Mac from sleeping: the power-assertion listing read into holders, each
// holder's reason in everyday terms, and one row per owning application.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One process holding an assertion that keeps the system or the display awake.
struct AwakeHolder {
  std::int32_t pid = 0;
  std::string process;      // the process's name as the listing gives it
  bool screenOnly = false;  // keeps only the display awake
  std::string reason;       // the assertion's name, free text chosen by the holder
  double heldFor = 0;       // seconds held
  std::optional<std::int32_t> onBehalfOf;  // the process it was created for
  bool operator==(const AwakeHolder&) const = default;
};

namespace AwakeHolders {

enum class Reason { call, video, microphone, sound, terminal, other };
inline constexpr std::array<Reason, 6> kAllReasons{Reason::call, Reason::video, Reason::microphone,
                                                   Reason::sound, Reason::terminal, Reason::other};

/// The holders of one application (or process); identified by its name.
struct Row {
  std::string name;
  std::vector<Reason> reasons;  // each once, in the order first met
  double heldFor = 0;           // the longest of its holders, seconds
  bool screenOnly = false;      // every holder keeps only the display awake
  const std::string& id() const { return name; }
  bool operator==(const Row&) const = default;
};

/// The holders of the listing, in its order.
std::vector<AwakeHolder> parse(std::string_view text);
/// A holder's reason from its assertion name and process.
Reason reason(const AwakeHolder& holder);
/// One row per owner (`appName` gives an application's name for a pid), longest held first.
std::vector<Row> rows(const std::vector<AwakeHolder>& holders,
                      const std::function<std::optional<std::string>(std::int32_t)>& appName);

}  // namespace AwakeHolders
