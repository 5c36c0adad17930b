#pragma once
// The state of the last request to show a device on Wi-Fi (`on`) or to stop showing it there:
// running (with the device's id), done (with its name, for the confirmation) or failed (with its id).
#include <string>
#include <variant>

struct WiFiAsk {
  struct Working {
    std::string id;
    bool on = true;
    bool operator==(const Working&) const = default;
  };
  struct Done {
    std::string name;
    bool on = true;
    bool operator==(const Done&) const = default;
  };
  struct Failed {
    std::string id;
    bool on = true;
    /// usbmuxd did not answer the request.
    bool usbmuxdSilent = false;
    bool operator==(const Failed&) const = default;
  };
  std::variant<Working, Done, Failed> value;

  static WiFiAsk working(std::string id, bool on = true) { return {Working{std::move(id), on}}; }
  static WiFiAsk done(std::string name, bool on = true) { return {Done{std::move(name), on}}; }
  static WiFiAsk failed(std::string id, bool on = true, bool usbmuxdSilent = false) {
    return {Failed{std::move(id), on, usbmuxdSilent}};
  }
  template <class C> bool is() const { return std::holds_alternative<C>(value); }
  template <class C> const C* as() const { return std::get_if<C>(&value); }

  bool operator==(const WiFiAsk&) const = default;
};
