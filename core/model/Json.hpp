#pragma once
// JSON coding helpers shared by every record (see docs/conventions.md).
//
// Encoding: a free `to_json(Json&, const T&)` beside the type; optional fields
// are left out when absent (`jsonc::putOptional`).
// Decoding: a free `from_json(const Json&, T&)` beside the type that reads
// fields with `jsonc::get` / `jsonc::getOptional`, which are strict: an integer
// field rejects 80.5, a text field rejects 80, a missing required key fails.
// Every decoding failure is a `jsonc::DecodingError`.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

using Json = nlohmann::json;

namespace jsonc {

/// A value that could not be decoded. `what()` is the description a caller logs.
struct DecodingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail(const std::string& message) { throw DecodingError(message); }

/// The text of the failure for an enumeration object without exactly one key.
inline constexpr const char* kInvalidNumberOfKeys = "Invalid number of keys found, expected one.";

template <class T> struct is_vector : std::false_type {};
template <class T, class A> struct is_vector<std::vector<T, A>> : std::true_type {};
template <class T> struct is_set : std::false_type {};
template <class T, class C, class A> struct is_set<std::set<T, C, A>> : std::true_type {};
template <class T> struct is_map : std::false_type {};
template <class V, class C, class A> struct is_map<std::map<std::string, V, C, A>> : std::true_type {};
template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};

/// Decodes one value strictly.
template <class T>
T decode(const Json& j) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) fail(std::string("Expected to decode Bool but found ") + j.type_name() + " instead.");
    return j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (!j.is_number_integer()) {
      if (j.is_number_float()) {
        const double d = j.get<double>();
        // A whole number written with a point (80.0) still reads as an integer. The range is
        // [min, 2^digits): the largest 64-bit value rounds up to 2^63 as a double, which does not fit.
        const double end = std::ldexp(1.0, std::numeric_limits<T>::digits);
        if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
            d < end)
          return static_cast<T>(d);
        fail("Parsed JSON number <" + j.dump() + "> does not fit.");
      }
      fail(std::string("Expected to decode an integer but found ") + j.type_name() + " instead.");
    }
    if (j.is_number_unsigned()) {
      const auto u = j.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        fail("Parsed JSON number <" + j.dump() + "> does not fit.");
      return static_cast<T>(u);
    }
    const auto s = j.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      if (s < 0) fail("Parsed JSON number <" + j.dump() + "> does not fit.");
      if (static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        fail("Parsed JSON number <" + j.dump() + "> does not fit.");
    } else {
      if (s < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          s > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        fail("Parsed JSON number <" + j.dump() + "> does not fit.");
    }
    return static_cast<T>(s);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) fail(std::string("Expected to decode Double but found ") + j.type_name() + " instead.");
    return j.get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) fail(std::string("Expected to decode String but found ") + j.type_name() + " instead.");
    return j.get<std::string>();
  } else if constexpr (is_optional<T>::value) {
    if (j.is_null()) return std::nullopt;
    return decode<typename T::value_type>(j);
  } else if constexpr (is_vector<T>::value || is_set<T>::value) {
    if (!j.is_array()) fail(std::string("Expected to decode Array but found ") + j.type_name() + " instead.");
    T out;
    for (const auto& e : j) {
      if constexpr (is_vector<T>::value) out.push_back(decode<typename T::value_type>(e));
      else out.insert(decode<typename T::value_type>(e));
    }
    return out;
  } else if constexpr (is_map<T>::value) {
    if (!j.is_object()) fail(std::string("Expected to decode Dictionary but found ") + j.type_name() + " instead.");
    T out;
    for (auto it = j.begin(); it != j.end(); ++it) out.emplace(it.key(), decode<typename T::mapped_type>(it.value()));
    return out;
  } else {
    T value{};
    from_json(j, value);
    return value;
  }
}

/// Requires `j` to be an object.
inline const Json& object(const Json& j) {
  if (!j.is_object()) fail(std::string("Expected to decode Dictionary but found ") + j.type_name() + " instead.");
  return j;
}

/// A required field.
template <class T>
T get(const Json& j, std::string_view key) {
  const auto& obj = object(j);
  auto it = obj.find(key);
  if (it == obj.end()) fail("No value associated with key \"" + std::string(key) + "\".");
  try {
    return decode<T>(*it);
  } catch (const DecodingError& e) {
    fail(std::string(key) + ": " + e.what());
  }
}

/// An optional field: missing or null gives nothing; a present value must decode.
template <class T>
std::optional<T> getOptional(const Json& j, std::string_view key) {
  const auto& obj = object(j);
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  try {
    return decode<T>(*it);
  } catch (const DecodingError& e) {
    fail(std::string(key) + ": " + e.what());
  }
}

/// A field with a default for when it is missing (fields added to a record later).
template <class T>
T getOr(const Json& j, std::string_view key, T fallback) {
  auto v = getOptional<T>(j, key);
  return v ? std::move(*v) : std::move(fallback);
}

/// Writes `value` under `key` only when present.
template <class T>
void putOptional(Json& j, const char* key, const std::optional<T>& value) {
  if (value) j[key] = *value;
}

/// The case name and payload of an enumeration object with exactly one key.
inline std::pair<std::string, const Json&> oneKey(const Json& j) {
  if (!j.is_object() || j.size() != 1) fail(kInvalidNumberOfKeys);
  auto it = j.begin();
  return {it.key(), it.value()};
}

/// The case name and payload of an enumeration object, looking only at the keys that are
/// case names (others are ignored); fails unless exactly one of them is present.
inline std::pair<std::string, const Json&> oneKeyOf(const Json& j, std::initializer_list<std::string_view> cases) {
  if (!j.is_object()) fail(kInvalidNumberOfKeys);
  const Json* payload = nullptr;
  std::string name;
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (auto c : cases) known = known || it.key() == c;
    if (!known) continue;
    if (payload) fail(kInvalidNumberOfKeys);
    name = it.key();
    payload = &it.value();
  }
  if (!payload) fail(kInvalidNumberOfKeys);
  return {name, *payload};
}

/// An enumeration case as its one-key object: {"name": payload}.
inline Json tagged(const char* name, Json payload = Json::object()) {
  Json j = Json::object();
  j[name] = std::move(payload);
  return j;
}

}  // namespace jsonc
