#pragma once
// The state of the last request to show a device on Wi-Fi: running (with the device's id),
// done (with its name, for the confirmation) or failed (with its id).
#include <string>
#include <variant>

struct WiFiAsk {
  struct Working {
    std::string id;
    bool operator==(const Working&) const = default;
  };
  struct Done {
    std::string name;
    bool operator==(const Done&) const = default;
  };
  struct Failed {
    std::string id;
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
