// Fuzzes the application's side of the talk with the calendar reader program: whatever bytes the
// reader sends, in whatever pieces, the decoder hands out whole messages of bounded size or says
// the stream is broken, and every message body decodes to a value or to nothing, never crashing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/CalendarReading.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace CalendarReading;
  if (size == 0) return 0;
  // The first byte picks the size of the pieces the bytes arrive in.
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  Decoder decoder;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    decoder.feed(bytes.substr(at, piece));
    while (auto message = decoder.next()) {
      if (message->body.size() > Decoder::maxBody) __builtin_trap();
      switch (message->kind) {
        case Kind::event: {
          const auto e = decodeEvent(message->body);
          if (e && encode(*e) != message->body) __builtin_trap();
          break;
        }
        case Kind::listing: {
          const auto l = decodeListing(message->body);
          if (l && encode(*l) != message->body) __builtin_trap();
          break;
        }
        case Kind::list: {
          const auto l = decodeListRequest(message->body);
          if (l && encode(*l) != message->body) __builtin_trap();
          break;
        }
        case Kind::failed: {
          const auto f = decodeFailure(message->body);
          if (f && encode(*f) != message->body) __builtin_trap();
          break;
        }
        case Kind::skipped:
        case Kind::file: (void)decodeKey(message->body); break;
        case Kind::gaveUp: {
          const auto g = decodeGiveUp(message->body);
          if (g && encode(*g) != message->body) __builtin_trap();
          break;
        }
        case Kind::end: (void)decodeOutcome(message->body); break;
        case Kind::request: {
          const auto r = decodeRequest(message->body);
          if (r && encode(*r) != message->body) __builtin_trap();
          break;
        }
        default: break;
      }
    }
    if (decoder.broken()) break;
  }
  return 0;
}
