#pragma once
// A stand-in for usbmuxd and the devices behind it, at their own protocols, for the real
// libimobiledevice (which libusbmuxd points at it through USBMUXD_SOCKET_ADDRESS=UNIX:<path>).
//
// usbmuxd: a UNIX socket; each message is a 16-byte header (little-endian length of the whole
// message, version 1, message type 8 for a property list, tag) and an XML property list. It
// answers ListDevices, ReadBUID, ReadPairRecord and Connect; after a Connect the socket carries
// the device's port itself. A device "on the network" is reached directly over TCP at the
// address its listing gives (an address of its own in 127.0.0.0/8, lockdown on port 62078).
//
// A device's ports: lockdown, each message a 4-byte big-endian length and an XML property list,
// with sessions without TLS ("EnableSessionSSL" false); and the two plist services it starts,
// the diagnostics relay and the companion proxy, framed the same way and without TLS.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/Json.hpp"

namespace standin {

/// A property-list value as the stand-in writes and reads it.
struct Plist {
  // Decides which of the fields below counts; the others keep their defaults. A default Plist is
  // therefore an empty string, not a null.
  enum class Kind { string, integer, real, boolean, data, array, dict };
  Kind kind = Kind::string;
  std::string text;  // string, or the bytes of data
  long long integer = 0;
  double real = 0;
  bool boolean = false;
  std::vector<Plist> items;
  // A vector rather than a map, so entries are written in the order they were added. The XML
  // reader appends without looking for duplicates, and get() then finds the first of them.
  std::vector<std::pair<std::string, Plist>> entries;

  static Plist string(std::string s) { Plist p; p.text = std::move(s); return p; }
  static Plist number(long long n) { Plist p; p.kind = Kind::integer; p.integer = n; return p; }
  static Plist flag(bool b) { Plist p; p.kind = Kind::boolean; p.boolean = b; return p; }
  static Plist bytes(std::string b) { Plist p; p.kind = Kind::data; p.text = std::move(b); return p; }
  static Plist dict(std::vector<std::pair<std::string, Plist>> e = {}) {
    Plist p; p.kind = Kind::dict; p.entries = std::move(e); return p;
  }
  static Plist array(std::vector<Plist> i = {}) { Plist p; p.kind = Kind::array; p.items = std::move(i); return p; }

  /// JSON as a device would say it: whole numbers as integers, others as reals.
  static Plist of(const Json& j) {
    if (j.is_boolean()) return flag(j.get<bool>());
    // Has to come before the is_number() test, which is true for integers as well: 83 becomes an
    // integer here, while 0.5 falls through to the real below.
    if (j.is_number_integer()) return number(j.get<long long>());
    if (j.is_number()) { Plist p; p.kind = Kind::real; p.real = j.get<double>(); return p; }
    if (j.is_string()) return string(j.get<std::string>());
    if (j.is_array()) {
      Plist p = array();
      for (const auto& e : j) p.items.push_back(of(e));
      return p;
    }
    // What is left is an object or a null. A property list has no null, so that becomes an empty
    // dict.
    Plist p = dict();
    if (j.is_object())
      for (const auto& [k, v] : j.items()) p.entries.emplace_back(k, of(v));
    return p;
  }

  // Gives a pointer into `entries`, so a later set() that appends can leave it dangling. Null when
  // the key is absent, which includes a value that is not a dict, as its entries are empty.
  const Plist* get(const std::string& key) const {
    for (const auto& [k, v] : entries)
      if (k == key) return &v;
    return nullptr;
  }
  // A missing key and a value of another kind both read as "". That is how a lockdown request
  // without a Domain ends up at the values stored under "".
  std::string textOf(const std::string& key) const {
    const Plist* p = get(key);
    return p && p->kind == Kind::string ? p->text : std::string();
  }
  // -1 stands for a missing key or another kind. Device numbers start at 1, so a Connect without a
  // DeviceID matches no device.
  long long numberOf(const std::string& key) const {
    const Plist* p = get(key);
    return p && p->kind == Kind::integer ? p->integer : -1;
  }
  // Replaces in place and so keeps the entry's position and the key unique; a new key goes to the
  // end.
  void set(const std::string& key, Plist value) {
    for (auto& [k, v] : entries)
      if (k == key) { v = std::move(value); return; }
    entries.emplace_back(key, std::move(value));
  }
  // Strings and data both turn into JSON strings, so the way back through of() yields a string for
  // either. A caller that needs data again has to build it with bytes(), as GetValue does for the
  // public key.
  Json json() const {
    switch (kind) {
      case Kind::string: return text;
      case Kind::integer: return integer;
      case Kind::real: return real;
      case Kind::boolean: return boolean;
      case Kind::data: return text;
      case Kind::array: {
        Json j = Json::array();
        for (const auto& i : items) j.push_back(i.json());
        return j;
      }
      case Kind::dict: {
        Json j = Json::object();
        for (const auto& [k, v] : entries) j[k] = v.json();
        return j;
      }
    }
    return nullptr;
  }
};

// These three are enough for text between tags; quotes matter only inside attributes, and no value
// is written there. Working character by character keeps the added ampersands from being escaped
// again: "a<b&c" gives "a&lt;b&amp;c".
inline std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// Three bytes make 24 bits, written as four 6-bit letters; a rest of one or two bytes is padded
// with "=". "Ma" is 0x4D 0x61, so n is 0x4D6100, its top three groups are 19, 22 and 4, and the
// result is "TWE=".
inline std::string base64(const std::string& in) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  // An empty input skips the loop and both branches for the rest.
  for (; i + 2 < in.size(); i += 3) {
    // Without the casts a byte from 0x80 up could be sign-extended where char is signed, and would
    // set the bits of its neighbours.
    const unsigned n = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    for (int s : {18, 12, 6, 0}) out += alphabet[(n >> s) & 63];
  }
  if (i + 1 == in.size()) {
    const unsigned n = static_cast<unsigned char>(in[i]) << 16;
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    const unsigned n = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
    for (int s : {18, 12, 6}) out += alphabet[(n >> s) & 63];
    out += '=';
  }
  return out;
}

// Skips whatever is not in the alphabet, so line breaks, indentation and the "=" padding need no
// handling of their own. For "TWE=" the first two letters give 12 bits, of which 8 become "M"; the
// third brings the remaining 4 to 10, giving "a", and the last 2 bits are dropped.
inline std::string unbase64(const std::string& in) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : in) {
    int d;
    if (c >= 'A' && c <= 'Z') d = c - 'A';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
    else if (c >= '0' && c <= '9') d = c - '0' + 52;
    else if (c == '+') d = 62;
    else if (c == '/') d = 63;
    else continue;
    // Old bits are shifted out at the top without being cleared. That does no harm: the type is
    // unsigned, and at most the low 12 bits are still pending when a byte is taken.
    value = (value << 6) | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

inline void writeXml(const Plist& p, std::string& out) {
  switch (p.kind) {
    case Plist::Kind::string: out += "<string>" + escaped(p.text) + "</string>"; break;
    case Plist::Kind::integer: out += "<integer>" + std::to_string(p.integer) + "</integer>"; break;
    case Plist::Kind::real: {
      char buffer[64];
      // Seventeen significant digits are enough for a double to be read back as exactly the same
      // value.
      std::snprintf(buffer, sizeof buffer, "%.17g", p.real);
      out += std::string("<real>") + buffer + "</real>";
      break;
    }
    case Plist::Kind::boolean: out += p.boolean ? "<true/>" : "<false/>"; break;
    case Plist::Kind::data: out += "<data>" + base64(p.text) + "</data>"; break;
    case Plist::Kind::array:
      out += "<array>";
      for (const auto& i : p.items) writeXml(i, out);
      out += "</array>";
      break;
    case Plist::Kind::dict:
      out += "<dict>";
      for (const auto& [k, v] : p.entries) {
        out += "<key>" + escaped(k) + "</key>";
        writeXml(v, out);
      }
      out += "</dict>";
      break;
  }
}

// The returned size is what both framings announce as the body's length, so nothing may be added
// to the text after it has been measured.
inline std::string toXml(const Plist& p) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">";
  writeXml(p, out);
  out += "</plist>\n";
  return out;
}

/// Reads the XML property lists libimobiledevice and libusbmuxd write.
class XmlReader {
 public:
  // Keeps only a view: the text has to outlive the reader. fromXml() meets this by finishing the
  // parse within one expression.
  explicit XmlReader(std::string_view text) : s_(text) {}

  // Steps over the XML declaration and the DOCTYPE by jumping to the next ">", then returns the
  // one value inside the plist element. What follows that value, the closing tag included, is not
  // looked at.
  std::optional<Plist> document() {
    for (;;) {
      skipSpace();
      if (s_.substr(at_, 2) == "<?" || s_.substr(at_, 2) == "<!") {
        const auto end = s_.find('>', at_);
        if (end == std::string_view::npos) return std::nullopt;
        at_ = end + 1;
        continue;
      }
      break;
    }
    auto tag = openTag();
    if (!tag || tag->name != "plist") return std::nullopt;
    return value();
  }

 private:
  // One tag without its brackets, slashes and attributes: "<array/>" sets `empty`, "</array>" sets
  // `closing`, and both are named "array".
  struct Tag {
    std::string name;
    bool empty = false;
    bool closing = false;
  };

  void skipSpace() {
    while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
  }
  // Reads the next tag of whichever sort and moves past its ">". Nothing comes back at the end of
  // the text, at an unclosed tag, or where text stands instead of a tag.
  std::optional<Tag> openTag() {
    skipSpace();
    if (at_ >= s_.size() || s_[at_] != '<') return std::nullopt;
    const auto end = s_.find('>', at_);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view inside = s_.substr(at_ + 1, end - at_ - 1);
    at_ = end + 1;
    Tag t;
    if (!inside.empty() && inside.front() == '/') {
      t.closing = true;
      inside.remove_prefix(1);
    }
    if (!inside.empty() && inside.back() == '/') {
      t.empty = true;
      inside.remove_suffix(1);
    }
    // Cuts off attributes: `plist version="1.0"` becomes "plist". Without a space, find() gives
    // npos and the whole name is kept.
    const auto space = inside.find(' ');
    t.name = std::string(inside.substr(0, space));
    return t;
  }
  // Takes the raw text up to the closing tag and decodes entities only afterwards, so an escaped
  // "&lt;/string&gt;" inside a string cannot end it. If the closing tag is missing, the rest of
  // the document is taken.
  std::string textUntil(const std::string& name) {
    const std::string close = "</" + name + ">";
    const auto end = s_.find(close, at_);
    std::string raw(s_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_));
    at_ = end == std::string_view::npos ? s_.size() : end + close.size();
    std::string out;
    // One pass, in which decoded output is not examined again: "&amp;lt;" yields "&lt;" and not
    // "<". After a match, i stands on the entity's last character and the loop's own step moves
    // past it.
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      static const std::pair<const char*, char> entities[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
      bool matched = false;
      for (const auto& [e, c] : entities)
        if (raw.compare(i, std::strlen(e), e) == 0) {
          out += c;
          i += std::strlen(e) - 1;
          matched = true;
          break;
        }
      // An entity that is not in the table, such as a numeric one, stays as written: the ampersand
      // goes out here and the following turns copy the rest.
      if (!matched) out += '&';
    }
    return out;
  }
  // For places where a value has to follow, after a key or inside plist, so a closing tag counts
  // as an error. Arrays call openTag() themselves, because there a closing tag is the regular end.
  std::optional<Plist> value() {
    auto tag = openTag();
    if (!tag || tag->closing) return std::nullopt;
    return valueOf(*tag);
  }
  // Expects the opening tag to be consumed already and reads up to and including the matching end,
  // calling itself for nested values. An unknown element or a truncated container makes the whole
  // document fail instead of returning part of it; the connection that sent it is then no longer
  // served.
  std::optional<Plist> valueOf(const Tag& tag) {
    const std::string& n = tag.name;
    if (n == "true" || n == "false") return Plist::flag(n == "true");
    if (n == "string") return Plist::string(tag.empty ? std::string() : textUntil(n));
    if (n == "integer") return Plist::number(std::stoll(textUntil(n)));
    if (n == "real") {
      Plist p;
      p.kind = Plist::Kind::real;
      p.real = std::stod(textUntil(n));
      return p;
    }
    if (n == "data") return Plist::bytes(tag.empty ? std::string() : unbase64(textUntil(n)));
    // Plist has no kind for dates, so a date is kept as its text and would be written back as a
    // string.
    if (n == "date") return Plist::string(tag.empty ? std::string() : textUntil(n));
    if (n == "array") {
      Plist p = Plist::array();
      if (tag.empty) return p;
      for (;;) {
        auto t = openTag();
        if (!t) return std::nullopt;
        // A closing tag of whatever name ends the array; nested containers have already consumed
        // their own.
        if (t->closing) return p;
        auto v = valueOf(*t);
        if (!v) return std::nullopt;
        p.items.push_back(std::move(*v));
      }
    }
    if (n == "dict") {
      Plist p = Plist::dict();
      if (tag.empty) return p;
      for (;;) {
        auto t = openTag();
        if (!t) return std::nullopt;
        if (t->closing) return p;
        if (t->name != "key") return std::nullopt;
        std::string key = t->empty ? std::string() : textUntil("key");
        auto v = value();
        if (!v) return std::nullopt;
        p.entries.emplace_back(std::move(key), std::move(*v));
      }
    }
    return std::nullopt;
  }

  std::string_view s_;
  std::size_t at_ = 0;
};

inline std::optional<Plist> fromXml(std::string_view text) { return XmlReader(text).document(); }

/// One device behind the stand-in.
struct Device {
  std::string udid;
  /// Listed on the network (reached over TCP) instead of on the cable.
  bool network = false;
  /// This computer's pair record is there and the device accepts its sessions. Without it the
  /// device asks its user to trust this computer: pairing answers that the dialog is pending.
  bool paired = true;
  /// What an unpaired device answers a pairing request: its prompt is on screen, it is locked
  /// ("PasswordProtected"), or its user chose Don't Trust ("UserDeniedPairing").
  std::string pairingAnswer = "PairingDialogResponsePending";
  /// Lockdown values: domain ("" for none) → key → value.
  Json values = Json::object();
  /// The diagnostics relay's reply; null: the service answers nothing.
  Json diagnostics = nullptr;
  /// When not empty, the diagnostics relay's reply as these bytes of XML, sent as they stand.
  std::string rawDiagnostics;
  /// Paired watches: identifier → registry key → value; null: no companion proxy.
  Json watches = nullptr;
  /// A lockdown GetValue of this domain gets no answer, ever: the device stops answering.
  std::string hangOnDomain;
  /// When not empty, a paired device's answer to every StartSession: it no longer takes this
  /// computer's pair record ("InvalidHostID", as after its privacy settings were reset).
  std::string sessionError;
};

/// usbmuxd with its devices, on a socket in `folder`.
class UsbmuxStandIn {
 public:
  static constexpr std::uint16_t lockdownPort = 62078;
  // StartService reports these two numbers and serveDevicePort() routes by them, for the cable and
  // for the network alike. They need to be distinct from each other and from the lockdown port.
  static constexpr std::uint16_t diagnosticsPort = 50001;
  static constexpr std::uint16_t companionPort = 50002;

  // The devices are moved in before the first thread starts, and the vector is not resized
  // afterwards. The serving threads rely on this: they hold references and indexes into it for as
  // long as they run.
  UsbmuxStandIn(const std::filesystem::path& folder, std::vector<Device> devices) : devices_(std::move(devices)) {
    // Numbers start at 1: two devices are listed as 1 and 2 until replug() gives one of them a new
    // number.
    for (std::size_t i = 0; i < devices_.size(); ++i) ids_.push_back(static_cast<long long>(i + 1));
    socketPath_ = folder / "usbmuxd.sock";
    // A socket file left at this path would make bind() fail, even with nobody listening on it.
    std::filesystem::remove(socketPath_);
    unixListener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds, so the zeroed structure keeps its
    // terminating null.
    std::strncpy(address.sun_path, socketPath_.c_str(), sizeof address.sun_path - 1);
    if (::bind(unixListener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(unixListener_, 16) != 0)
      throw std::runtime_error("stand-in usbmuxd cannot listen");
    spawn([this] { acceptLoop(unixListener_, [this](int fd) { serveMux(fd); }); });
    // Every device on the network gets an address of its own on the loopback network, with its
    // lockdown and services on their ports there.
    std::random_device random;
    for (std::size_t i = 0; i < devices_.size(); ++i) {
      if (!devices_[i].network) continue;
      // A device needs its three ports on one address. If one of them cannot be bound, those
      // already opened are closed and another address is drawn; when the 22nd try fails too
      // (attempt 21), the constructor throws.
      for (int attempt = 0;; ++attempt) {
        // The top byte stays 0x7F, and the lowest bit is forced on, so the network's own number
        // (host part zero) cannot come up. A random 0x12345678 is masked to 0x00345678 and gives
        // 0x7F345679.
        const std::uint32_t host = 0x7F000000u | (random() & 0x00FFFFFEu) | 1u;
        std::vector<int> listeners;
        bool ok = true;
        for (std::uint16_t port : {lockdownPort, diagnosticsPort, companionPort}) {
          const int fd = tcpListener(host, port);
          if (fd < 0) {
            ok = false;
            break;
          }
          listeners.push_back(fd);
        }
        if (!ok) {
          for (int fd : listeners) ::close(fd);
          if (attempt > 20) throw std::runtime_error("stand-in device cannot listen");
          continue;
        }
        // Kept in host byte order; listing() converts it when it builds the socket address.
        addresses_[i] = host;
        for (std::size_t p = 0; p < listeners.size(); ++p) {
          const int fd = listeners[p];
          // The listeners were opened in the order of the port list above, so the position tells
          // the port. Changing one order means changing the other.
          const std::uint16_t port = p == 0 ? lockdownPort : p == 1 ? diagnosticsPort : companionPort;
          {
            // The usbmuxd thread is already running and may be adding connections to the same
            // list. The lock ends with this block because spawn() takes it again, and the mutex is
            // not recursive.
            std::lock_guard guard(lock_);
            open_.push_back(fd);
          }
          spawn([this, fd, i, port] { acceptLoop(fd, [this, i, port](int c) { serveDevicePort(c, i, port); }); });
        }
        break;
      }
    }
  }

  // Wakes the threads first, joins them next, and closes the descriptors last. Closing earlier
  // would free descriptor numbers that a running thread still uses and that the system could hand
  // out again.
  ~UsbmuxStandIn() {
    {
      std::lock_guard guard(lock_);
      // Set under the lock that acceptLoop() holds while it registers a connection. A new
      // connection is thus either in open_ already and shut down below, or its thread sees the
      // flag and closes it.
      stopping_ = true;
      ::shutdown(unixListener_, SHUT_RDWR);
      for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    }
    // Releases threads parked in hang(), which wait on the condition variable and would not notice
    // the shutdown of their socket.
    released_.notify_all();
    std::vector<std::thread> threads;
    {
      std::lock_guard guard(lock_);
      // The threads are joined from a local list with the lock released, because they may need
      // that lock to finish. No thread can be added by now, as acceptLoop() checks stopping_
      // first.
      threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
    std::lock_guard guard(lock_);
    for (int fd : open_) ::close(fd);
    ::close(unixListener_);
  }
  // The running threads hold `this`, so the object must stay where it is; declaring these also
  // rules out moving it.
  UsbmuxStandIn(const UsbmuxStandIn&) = delete;
  UsbmuxStandIn& operator=(const UsbmuxStandIn&) = delete;

  /// The value for USBMUXD_SOCKET_ADDRESS.
  std::string address() const { return "UNIX:" + socketPath_.string(); }

  /// From now on usbmuxd takes every request and never answers it.
  void mute() { muted_ = true; }

  /// The device is unplugged and plugged back in: usbmuxd lists it under a new number.
  void replug(const std::string& udid) {
    // New numbers continue after the initial ones: with two devices the first replug gives 1 + 2 =
    // 3, the next 4. A Connect with the old number then finds no device, while connections already
    // open go on, since they hold the device's index.
    std::lock_guard guard(lock_);
    for (std::size_t i = 0; i < devices_.size(); ++i)
      if (devices_[i].udid == udid) ids_[i] = ++lastId_ + static_cast<long long>(devices_.size());
  }

  /// Every lockdown value written: "udid domain key value".
  std::vector<std::string> writes() const {
    std::lock_guard guard(lock_);
    return writes_;
  }
  /// Waits until a device has stopped answering a request (a minute at most, should the
  /// code under test never ask); true when one has.
  bool waitForHang() {
    // hung_ is never lowered, so after the first hang this returns true at once. Requests
    // swallowed because of mute() count as well.
    std::unique_lock guard(lock_);
    return released_.wait_for(guard, std::chrono::minutes(1), [this] { return hung_ > 0; });
  }
  /// Lockdown requests seen, in order: "udid Request".
  std::vector<std::string> requests() const {
    std::lock_guard guard(lock_);
    return requests_;
  }

 private:
  // Handed out in the pair record and compared in StartSession, so a client gets a session only if
  // it presents the HostID of that record.
  static constexpr const char* hostId = "5D0C7C6B-5B8E-4E4B-9D1C-2D1F1F0A7E11";
  static constexpr const char* systemBuid = "0B6E2C1A-3E7D-4C52-8F0B-1D9A6C4E2F30";

  // Takes the lock itself, so it must not be called with the lock held.
  template <class F>
  void spawn(F f) {
    std::lock_guard guard(lock_);
    threads_.emplace_back(std::move(f));
  }

  // Host and port are given in host byte order. Failure to bind or listen is reported as -1, not
  // thrown, so that the constructor can try another address.
  static int tcpListener(std::uint32_t host, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Lets the port be bound again while connections of an earlier listener on the same address
    // are still in TIME_WAIT.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(host);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  // Runs on a thread of its own for each listener and starts another for each connection. It ends
  // when accept4() fails, which is what shutting down the listener in the destructor brings about.
  template <class Serve>
  void acceptLoop(int listener, Serve serve) {
    for (;;) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      std::lock_guard guard(lock_);
      if (stopping_) {
        ::close(fd);
        return;
      }
      open_.push_back(fd);
      // Adds to the list directly because the lock is already held and spawn() would block on it.
      // `serve` is copied, as the connection can outlast this loop.
      threads_.emplace_back([serve, fd] { serve(fd); });
    }
  }

  // A stream may deliver a message in pieces, so this reads on until `size` bytes are there. An
  // end of stream or an error partway gives false; a size of zero succeeds without reading.
  static bool readAll(int fd, void* buffer, std::size_t size) {
    auto* p = static_cast<char*>(buffer);
    while (size > 0) {
      const ssize_t n = ::read(fd, p, size);
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  static bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      // MSG_NOSIGNAL turns writing to a closed connection into an error; otherwise SIGPIPE would
      // by default end the whole test process.
      const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  // usbmuxd's framing: 16-byte little-endian header, then the property list.
  static std::optional<std::pair<Plist, std::uint32_t>> readMux(int fd) {
    std::uint32_t header[4];
    // The length includes the header, so anything under 16 would wrap around in the subtraction
    // below: 316 means a body of 300 bytes. The upper limit of 1 MiB is checked before memory is
    // reserved.
    if (!readAll(fd, header, sizeof header) || header[0] < 16 || header[0] > (1u << 20)) return std::nullopt;
    std::string body(header[0] - 16, '\0');
    if (!readAll(fd, body.data(), body.size())) return std::nullopt;
    auto p = fromXml(body);
    if (!p) return std::nullopt;
    // The fourth header word is the sender's tag. It is returned so that the reply can carry the
    // same one, by which the client matches the two.
    return std::make_pair(std::move(*p), header[3]);
  }
  static bool writeMux(int fd, const Plist& p, std::uint32_t tag) {
    const std::string body = toXml(p);
    const std::uint32_t header[4] = {static_cast<std::uint32_t>(body.size() + 16), 1, 8, tag};
    return writeAll(fd, std::string(reinterpret_cast<const char*>(header), sizeof header) + body);
  }
  // Lockdown's and the services' framing: 4-byte big-endian length, then the property list.
  static std::optional<Plist> readService(int fd) {
    std::uint32_t length = 0;
    if (!readAll(fd, &length, 4)) return std::nullopt;
    length = ntohl(length);
    if (length > (1u << 20)) return std::nullopt;
    std::string body(length, '\0');
    if (!readAll(fd, body.data(), body.size())) return std::nullopt;
    return fromXml(body);
  }
  static bool writeService(int fd, const Plist& p) {
    const std::string body = toXml(p);
    // Counts the body alone, unlike the usbmuxd header, whose length includes its own 16 bytes.
    const std::uint32_t length = htonl(static_cast<std::uint32_t>(body.size()));
    return writeAll(fd, std::string(reinterpret_cast<const char*>(&length), 4) + body);
  }
  // 0 answers a Connect that goes through and message types not handled here, 2 a pair record that
  // is not available, and 3 a Connect to a device that is unknown or on the network.
  static Plist result(long long number) {
    return Plist::dict({{"MessageType", Plist::string("Result")}, {"Number", Plist::number(number)}});
  }

  Plist listing() const {
    // replug() can change the numbers meanwhile; under the lock one listing shows them all as of
    // the same moment.
    std::lock_guard guard(lock_);
    Plist list = Plist::array();
    for (std::size_t i = 0; i < devices_.size(); ++i) {
      const Device& d = devices_[i];
      Plist properties = Plist::dict({{"DeviceID", Plist::number(ids_[i])},
                                      {"SerialNumber", Plist::string(d.udid)},
                                      {"ConnectionType", Plist::string(d.network ? "Network" : "USB")}});
      if (d.network) {
        // A BSD socket address, as usbmuxd passes it on: length, family, port, address.
        std::string address(16, '\0');
        address[0] = 16;
        address[1] = AF_INET;
        // In network byte order the bytes lie as the address is read: 0x7F345679 fills bytes 4 to
        // 7 with 7F 34 56 79. The port in bytes 2 and 3 stays zero.
        const std::uint32_t host = htonl(addresses_.at(i));
        std::memcpy(address.data() + 4, &host, 4);
        properties.set("NetworkAddress", Plist::bytes(address));
      } else {
        properties.set("ProductID", Plist::number(0x12a8));
        // Follows the position in the list and not the device number, so it stays the same when
        // the device is replugged.
        properties.set("LocationID", Plist::number(static_cast<long long>(i + 1)));
      }
      list.items.push_back(Plist::dict({{"DeviceID", Plist::number(ids_[i])},
                                        {"MessageType", Plist::string("Attached")},
                                        {"Properties", properties}}));
    }
    return Plist::dict({{"DeviceList", list}});
  }

  // Answers requests on one connection until it ends or a Connect turns it into a device port.
  // Refusals leave it open for the next request.
  void serveMux(int fd) {
    for (;;) {
      auto message = readMux(fd);
      if (!message) return;
      // Checked after a whole request has been read, so the client has sent it and waits in vain.
      // Only the usbmuxd protocol falls silent: device ports already connected and network devices
      // still answer.
      if (muted_) {
        hang();
        return;
      }
      const auto& [request, tag] = *message;
      const std::string type = request.textOf("MessageType");
      if (type == "ListDevices") {
        if (!writeMux(fd, listing(), tag)) return;
      } else if (type == "ReadBUID") {
        if (!writeMux(fd, Plist::dict({{"BUID", Plist::string(systemBuid)}}), tag)) return;
      } else if (type == "ReadPairRecord") {
        const Device* d = byUdid(request.textOf("PairRecordID"));
        if (!d || !d->paired) {
          if (!writeMux(fd, result(2), tag)) return;
          continue;
        }
        const Plist record = Plist::dict({{"HostID", Plist::string(hostId)},
                                          {"SystemBUID", Plist::string(systemBuid)},
                                          {"HostCertificate", Plist::bytes("host certificate")},
                                          {"HostPrivateKey", Plist::bytes("host key")},
                                          {"DeviceCertificate", Plist::bytes("device certificate")},
                                          {"RootCertificate", Plist::bytes("root certificate")},
                                          {"RootPrivateKey", Plist::bytes("root key")}});
        // The record is a property list of its own, carried as data inside the reply: it is
        // written as XML, then as base64 within the outer XML.
        if (!writeMux(fd, Plist::dict({{"PairRecordData", Plist::bytes(toXml(record))}}), tag)) return;
      } else if (type == "Connect") {
        const long long id = request.numberOf("DeviceID");
        // The client sends the port in network byte order but as a plain integer. On a
        // little-endian machine 62078 (0xF27E) arrives as 32498 (0x7EF2), and ntohs() turns it
        // back.
        const auto port = ntohs(static_cast<std::uint16_t>(request.numberOf("PortNumber")));
        // One past the last index means "not found" in the test below.
        std::size_t index = devices_.size();
        {
          std::lock_guard guard(lock_);
          for (std::size_t i = 0; i < devices_.size(); ++i)
            if (ids_[i] == id) index = i;
        }
        if (index == devices_.size() || devices_[index].network) {
          if (!writeMux(fd, result(3), tag)) return;
          continue;
        }
        // This is the last message in usbmuxd's framing. It has to go out before the device port
        // is served, since from then on the socket carries only that port's protocol.
        if (!writeMux(fd, result(0), tag)) return;
        serveDevicePort(fd, index, port);
        return;
      } else {
        if (!writeMux(fd, result(0), tag)) return;
      }
    }
  }

  // Needs no lock: the list, the identifiers and the `paired` flags do not change once the threads
  // run.
  const Device* byUdid(const std::string& udid) const {
    for (const auto& d : devices_)
      if (d.udid == udid) return &d;
    return nullptr;
  }

  // Shared by the cable's Connect and the TCP listeners. It blocks until the conversation on that
  // port is over, and returns at once for a port not named here.
  void serveDevicePort(int fd, std::size_t index, std::uint16_t port) {
    if (port == lockdownPort) serveLockdown(fd, index);
    else if (port == diagnosticsPort) serveDiagnostics(fd, index);
    else if (port == companionPort) serveCompanion(fd, index);
  }

  /// Waits until the stand-in ends: a device that stopped answering.
  void hang() {
    // One condition variable serves two waits: the first notification wakes waitForHang(), and the
    // wait below ends when the destructor sets stopping_. Hence notify_all and a predicate on each
    // wait.
    std::unique_lock guard(lock_);
    ++hung_;
    released_.notify_all();
    released_.wait(guard, [this] { return stopping_; });
  }

  void serveLockdown(int fd, std::size_t index) {
    Device& d = devices_[index];
    // Belongs to this connection: a client that connects again has to start a new session before
    // SetValue or StartService.
    bool session = false;
    for (;;) {
      auto message = readService(fd);
      if (!message) return;
      const std::string request = message->textOf("Request");
      {
        std::lock_guard guard(lock_);
        // Logged before the request is handled, so one that is left hanging shows up in requests()
        // too.
        requests_.push_back(d.udid + " " + request);
      }
      Plist reply = Plist::dict({{"Request", Plist::string(request)}});
      if (request == "QueryType") {
        reply.set("Type", Plist::string("com.apple.mobile.lockdown"));
      } else if (request == "GetValue") {
        const std::string domain = message->textOf("Domain");
        const std::string key = message->textOf("Key");
        // The first test is needed because a request without a Domain reads as "", and would
        // otherwise hang on each device that has no such domain set.
        if (!d.hangOnDomain.empty() && domain == d.hangOnDomain) {
          hang();
          return;
        }
        // Copied under the lock, as another connection may be writing values, and then used
        // without it. With no key the whole domain is returned as a dict; an empty optional leads
        // to MissingValue.
        std::optional<Json> value;
        {
          std::lock_guard guard(lock_);
          const auto values = d.values.find(domain);
          if (values != d.values.end()) {
            if (key.empty()) value = *values;
            else if (values->contains(key)) value = (*values)[key];
          }
        }
        // Comes after the lookup and so wins over a value the fixture gives. A request for the
        // whole domain does not get this entry.
        if (domain.empty() && key == "ProductVersion") value = "17.5";
        if (value) {
          if (!domain.empty()) reply.set("Domain", Plist::string(domain));
          if (!key.empty()) reply.set("Key", Plist::string(key));
          if (key == "DevicePublicKey" && value->is_string()) reply.set("Value", Plist::bytes(value->get<std::string>()));
          else reply.set("Value", Plist::of(*value));
        } else {
          reply.set("Error", Plist::string("MissingValue"));
        }
      } else if (request == "SetValue") {
        const std::string domain = message->textOf("Domain");
        const std::string key = message->textOf("Key");
        const Plist* value = message->get("Value");
        // The missing session is reported first, even when the value is missing too.
        if (!session || !value) {
          reply.set("Error", Plist::string(session ? "MissingValue" : "NoRunningSession"));
        } else {
          std::lock_guard guard(lock_);
          // The value is logged as JSON: a boolean ends the line as true or false, and a string
          // keeps its quotes. The line below then stores it, creating the domain if needed, so
          // later GetValue requests on other connections see it.
          writes_.push_back(d.udid + " " + domain + " " + key + " " + value->json().dump());
          d.values[domain][key] = value->json();
        }
      } else if (request == "Pair" || request == "ValidatePair") {
        // A pairing request does not change the device: an unpaired one gives the same answer
        // however often it is asked.
        if (d.paired) {
          reply.set("Result", Plist::string("Success"));
        } else {
          reply.set("Error", Plist::string(d.pairingAnswer));
        }
      } else if (request == "StartSession") {
        // Only a paired device gives its sessionError, and it does so before the HostID is looked
        // at. Otherwise a missing pairing and a wrong HostID get the same answer.
        if (d.paired && !d.sessionError.empty()) {
          reply.set("Error", Plist::string(d.sessionError));
        } else if (!d.paired || message->textOf("HostID") != hostId) {
          reply.set("Error", Plist::string("InvalidHostID"));
        } else {
          session = true;
          reply.set("SessionID", Plist::string("session-" + d.udid));
          reply.set("EnableSessionSSL", Plist::flag(false));
        }
      } else if (request == "StopSession") {
        session = false;
      } else if (request == "StartService") {
        const std::string service = message->textOf("Service");
        // 0 means the device does not offer the service. The relay depends on `diagnostics` alone,
        // so a fixture that sets rawDiagnostics has to make `diagnostics` non-null as well.
        const std::uint16_t servicePort = service == "com.apple.mobile.diagnostics_relay" && !d.diagnostics.is_null()
                                              ? diagnosticsPort
                                          : service == "com.apple.companion_proxy" && !d.watches.is_null()
                                              ? companionPort
                                              : 0;
        if (!session) {
          reply.set("Error", Plist::string("NoRunningSession"));
        } else if (servicePort == 0) {
          reply.set("Error", Plist::string("InvalidService"));
        } else {
          reply.set("Service", Plist::string(service));
          reply.set("Port", Plist::number(servicePort));
          reply.set("EnableServiceSSL", Plist::flag(false));
        }
      } else if (request == "Goodbye") {
        reply.set("Result", Plist::string("Success"));
        // Replies here and not at the loop's end, because the connection is finished afterwards
        // whether or not the write succeeds.
        writeService(fd, reply);
        return;
      } else {
        reply.set("Error", Plist::string("UnknownRequest"));
      }
      // Branches that set neither an error nor a result of their own, such as GetValue and
      // StartSession, are completed with Success here.
      if (!reply.get("Error") && !reply.get("Result")) reply.set("Result", Plist::string("Success"));
      if (!writeService(fd, reply)) return;
    }
  }

  // Reads the device without the lock, which works because these fields stay as they were at
  // construction; only `values` changes.
  void serveDiagnostics(int fd, std::size_t index) {
    const Device& d = devices_[index];
    for (;;) {
      auto message = readService(fd);
      if (!message) return;
      const bool battery =
          message->textOf("Request") == "IORegistry" && message->textOf("EntryName") == "AppleSmartBattery";
      if (battery && !d.rawDiagnostics.empty()) {
        // The text is framed by its size but neither parsed nor rebuilt, so XML that Plist could
        // not express, or that is malformed, reaches the client as given.
        const std::uint32_t length = htonl(static_cast<std::uint32_t>(d.rawDiagnostics.size()));
        if (!writeAll(fd, std::string(reinterpret_cast<const char*>(&length), 4) + d.rawDiagnostics)) return;
        continue;
      }
      const Plist reply = battery ? Plist::of(d.diagnostics) : Plist::dict({{"Status", Plist::string("UnknownRequest")}});
      if (!writeService(fd, reply)) return;
    }
  }

  void serveCompanion(int fd, std::size_t index) {
    const Device& d = devices_[index];
    for (;;) {
      auto message = readService(fd);
      if (!message) return;
      const std::string command = message->textOf("Command");
      Plist reply = Plist::dict();
      if (command == "GetDeviceRegistry") {
        Plist ids = Plist::array();
        for (const auto& [id, values] : d.watches.items()) ids.items.push_back(Plist::string(id));
        reply.set("PairedDevicesArray", ids);
      } else if (command == "GetValueFromRegistry") {
        const std::string watch = message->textOf("GetValueGizmoUDIDKey");
        const std::string key = message->textOf("GetValueKeyKey");
        // Both lookups have to be confirmed first: `d` is const, and indexing a const JSON object
        // needs the key to exist. For watch-1 a BatteryCurrentCapacity comes back as a dict with
        // that one key and 67; watch-2 has no BatteryIsCharging and gets NoValue.
        if (d.watches.contains(watch) && d.watches[watch].contains(key))
          reply.set("RetrievedValueDictionary", Plist::dict({{key, Plist::of(d.watches[watch][key])}}));
        else
          reply.set("Error", Plist::string("NoValue"));
      } else {
        reply.set("Error", Plist::string("UnsupportedCommand"));
      }
      if (!writeService(fd, reply)) return;
    }
  }

  std::filesystem::path socketPath_;
  int unixListener_ = -1;
  std::vector<Device> devices_;
  std::vector<long long> ids_;  // usbmuxd's number of each device, as listed now
  long long lastId_ = 0;
  // Device index to loopback address, with entries for network devices only.
  std::map<std::size_t, std::uint32_t> addresses_;
  // Guards the device numbers, the values of the devices, the descriptor and thread lists, both
  // logs, stopping_ and hung_. Mutable so that the const getters can lock it.
  mutable std::mutex lock_;
  std::condition_variable released_;
  bool stopping_ = false;
  // Atomic because the test sets it without the lock while connection threads read it.
  std::atomic<bool> muted_{false};
  int hung_ = 0;
  // The network listeners and the accepted connections. A descriptor stays open after its thread
  // has returned, until the destructor closes it.
  std::vector<int> open_;
  std::vector<std::thread> threads_;
  std::vector<std::string> writes_;
  std::vector<std::string> requests_;
};

/// Points libusbmuxd (in the reader processes) at a stand-in, and the reader at another library
/// when one is named, for as long as it lives.
struct Environment {
  // `usbmuxd` is what address() returns. The variables apply to this process and are inherited by
  // processes started afterwards; one already running keeps what it had.
  explicit Environment(const std::string& usbmuxd, const char* library = nullptr) {
    ::setenv("USBMUXD_SOCKET_ADDRESS", usbmuxd.c_str(), 1);
    if (library) ::setenv("ZERITH_IMOBILEDEVICE_LIBRARY", library, 1);
  }
  // Removes the variables instead of restoring earlier values, so two of these must not overlap:
  // the first to go would clear the setting of the other.
  ~Environment() {
    ::unsetenv("USBMUXD_SOCKET_ADDRESS");
    ::unsetenv("ZERITH_IMOBILEDEVICE_LIBRARY");
  }
  // A copy would clear the variables at its end while the original is still in use.
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
};

/// The public key that a device not yet paired offers (fixtures/devices).
inline std::string devicePublicKey() {
  // A file that cannot be opened gives an empty string and no error.
  std::ifstream key(std::filesystem::path(ZERITH_TEST_DATA) / "devices" / "device-public-key.pem");
  return std::string(std::istreambuf_iterator<char>(key), {});
}

/// A phone on the cable, charging at 83 %, with its battery's registry and two watches: one
/// that is not charging, and one whose registry answers only its model and level.
inline Device phoneOnTheCable() {
  Device phone;
  phone.udid = "00008110-001A2B3C4D5E801E";
  // ProductVersion is left out because serveLockdown() answers it for every device.
  phone.values = {
      {"", {{"DeviceName", "Lena’s iPhone"}, {"ProductType", "iPhone15,3"}}},
      {"com.apple.mobile.battery", {{"BatteryCurrentCapacity", 83}, {"BatteryIsCharging", true}}},
      {"com.apple.mobile.wireless_lockdown", {{"SupportsWifi", true}, {"EnableWifiConnections", false}}},
  };
  // Sent whole as the relay's answer to a battery query, so its nesting is the reply's own.
  phone.diagnostics = {
      {"Status", "Success"},
      {"Diagnostics",
       {{"IORegistry",
         {{"CycleCount", 412}, {"BatteryData", {{"NominalChargeCapacity", 3100}, {"DesignCapacity", 3279}}}}}}}};
  phone.watches = {
      {"watch-1",
       {{"DeviceName", "Lena’s Watch"}, {"ProductType", "Watch6,14"}, {"BatteryCurrentCapacity", 67},
        {"BatteryIsCharging", false}}},
      // A watch whose registry answers only its model and level.
      {"watch-2", {{"ProductType", "Watch7,1"}, {"BatteryCurrentCapacity", 40}}},
  };
  return phone;
}

/// An iPad listed on the network at 54 %, with neither diagnostics relay nor watches.
inline Device padOnTheNetwork() {
  Device pad;
  pad.udid = "00008027-000A1B2C3D4E5F60";
  // Makes the constructor open TCP listeners for it and makes Connect refuse it. As `diagnostics`
  // and `watches` stay null, StartService answers InvalidService for both.
  pad.network = true;
  // No diagnostics relay and no companion proxy: the relay's key stays out, no watches.
  pad.values = {
      {"", {{"DeviceName", "Kitchen iPad"}, {"ProductType", "iPad13,18"}}},
      {"com.apple.mobile.battery", {{"BatteryCurrentCapacity", 54}}},
      {"com.apple.mobile.wireless_lockdown", {{"SupportsWifi", true}, {"EnableWifiConnections", true}}},
  };
  return pad;
}

}  // namespace standin
