#pragma once
// The state of the last request to show a device on Wi-Fi: running for a device, done (with the
// device's name for the confirmation) or failed for a device.
#include <string>
#include <variant>

struct WiFiAsk {
  struct Working {
    std::string _0;  // device identifier
    bool operator==(const Working&) const = default;
  };
  struct Done {
    std::string _0;  // device name
    bool operator==(const Done&) const = default;
  };
  struct Failed {
    std::string _0;  // device identifier
    bool operator==(const Failed&) const = default;
  };
  std::variant<Working, Done, Failed> value;

  static WiFiAsk working(std::string id) { return {Working{std::move(id)}}; }
  static WiFiAsk done(std::string name) { return {Done{std::move(name)}}; }
  static WiFiAsk failed(std::string id) { return {Failed{std::move(id)}}; }

  template <class C> bool is() const { return std::holds_alternative<C>(value); }
  template <class C> const C* as() const { return std::get_if<C>(&value); }
  bool operator==(const WiFiAsk&) const = default;
};
