// Fuzzes the reading of documents from outside: whatever the bytes, the parsed value (when
// one is given) can be copied, written and compared without running out of stack.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/OutsideJson.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Json parsed = jsonc::parseOutside(text);
  if (parsed.is_discarded()) return 0;
  const Json copy = parsed;
  if (!(copy == parsed)) __builtin_trap();
  (void)copy.dump(-1, ' ', false, Json::error_handler_t::replace);
  return 0;
}
