#pragma once
// Hooks and sources handed over empty. The application builds its parts from structs of
// callbacks and pointers (the poller's services, the shell's parts, the settings' actions, …);
// a field left empty there is a piece that never reaches the user. `Wiring::gaps` walks every
// field of such a struct, so a field added later is checked without naming it anywhere: an
// empty `std::function`, a null pointer or an empty smart pointer is a gap unless the caller
// names it as one that may stay empty. References, values and nested structs are not hooks.
//
// The struct must be an aggregate (no constructors, no base class) of at most 40 fields.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Wiring {

/// One empty hook: where it was handed over, the field's place (from 0) and its type.
struct Gap {
  std::string where;
  std::size_t field = 0;
  std::string type;
  bool operator==(const Gap&) const = default;
};

/// "Poller::changed" and the like: a hook of an object rather than of a struct.
inline std::vector<Gap> unset(std::string_view where, bool set) {
  if (set) return {};
  return {Gap{std::string(where), 0, "hook"}};
}

/// The text a gap is logged and reported as.
inline std::string describe(const Gap& gap) {
  return gap.where + " field " + std::to_string(gap.field) + " (" + gap.type + ") is empty";
}

namespace detail {

// Converts to any field type, for counting the fields of an aggregate.
struct AnyField {
  template <class T>
  operator T&() const&;
  template <class T>
  operator T&&() const&&;
};

template <class T, std::size_t... I>
constexpr bool initializableWith(std::index_sequence<I...>) {
  return requires { T{(void(I), AnyField{})...}; };
}

template <class T, std::size_t N>
constexpr std::size_t fieldCount() {
  if constexpr (N == 0)
    return 0;
  else if constexpr (initializableWith<T>(std::make_index_sequence<N>{}))
    return N;
  else
    return fieldCount<T, N - 1>();
}

inline constexpr std::size_t maxFields = 40;

template <class T>
struct IsFunction : std::false_type {};
template <class R, class... A>
struct IsFunction<std::function<R(A...)>> : std::true_type {};
template <class T>
struct IsSmartPointer : std::false_type {};
template <class T, class D>
struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};
template <class T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};

template <class T>
constexpr bool isHook = IsFunction<T>::value || IsSmartPointer<T>::value || std::is_pointer_v<T>;

template <class T>
std::string typeName() {
  std::string_view text = __PRETTY_FUNCTION__;
  const auto from = text.find("T = ");
  if (from == std::string_view::npos) return std::string(text);
  text.remove_prefix(from + 4);
  const auto to = text.find_first_of(";]");
  return std::string(text.substr(0, to));
}

// Calls `visit(field)` on each field of `parts`, in order.
template <std::size_t N, class Parts, class Visit>
void eachField(const Parts& parts, Visit&& visit) {
  // clang-format off
#define ZERITH_WIRING_FIELDS(...) { const auto& [__VA_ARGS__] = parts; \
    [&](const auto&... field) { (visit(field), ...); }(__VA_ARGS__); }
  if constexpr (N == 1) ZERITH_WIRING_FIELDS(a0)
  else if constexpr (N == 2) ZERITH_WIRING_FIELDS(a0, a1)
  else if constexpr (N == 3) ZERITH_WIRING_FIELDS(a0, a1, a2)
  else if constexpr (N == 4) ZERITH_WIRING_FIELDS(a0, a1, a2, a3)
  else if constexpr (N == 5) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4)
  else if constexpr (N == 6) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5)
  else if constexpr (N == 7) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6)
  else if constexpr (N == 8) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7)
  else if constexpr (N == 9) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8)
  else if constexpr (N == 10) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9)
  else if constexpr (N == 11) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10)
  else if constexpr (N == 12) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11)
  else if constexpr (N == 13) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12)
  else if constexpr (N == 14) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13)
  else if constexpr (N == 15) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14)
  else if constexpr (N == 16) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15)
  else if constexpr (N == 17) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16)
  else if constexpr (N == 18) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17)
  else if constexpr (N == 19) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18)
  else if constexpr (N == 20) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19)
  else if constexpr (N == 21) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20)
  else if constexpr (N == 22) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21)
  else if constexpr (N == 23) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22)
  else if constexpr (N == 24) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23)
  else if constexpr (N == 25) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24)
  else if constexpr (N == 26) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25)
  else if constexpr (N == 27) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26)
  else if constexpr (N == 28) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27)
  else if constexpr (N == 29) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28)
  else if constexpr (N == 30) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29)
  else if constexpr (N == 31) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30)
  else if constexpr (N == 32) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31)
  else if constexpr (N == 33) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32)
  else if constexpr (N == 34) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33)
  else if constexpr (N == 35) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34)
  else if constexpr (N == 36) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35)
  else if constexpr (N == 37) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36)
  else if constexpr (N == 38) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37)
  else if constexpr (N == 39) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38)
  else if constexpr (N == 40) ZERITH_WIRING_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36, a37, a38, a39)
#undef ZERITH_WIRING_FIELDS
  // clang-format on
}

}  // namespace detail

/// The fields of `parts` that are empty hooks, other than `mayStayEmpty` (members of `Parts`
/// that are empty by design, each with its reason where it is named).
template <class Parts, class... Members>
std::vector<Gap> gaps(std::string_view where, const Parts& parts, Members Parts::*... mayStayEmpty) {
  static_assert(std::is_aggregate_v<Parts>, "Wiring::gaps walks the fields of an aggregate");
  constexpr std::size_t count = detail::fieldCount<Parts, detail::maxFields>();
  static_assert(count > 0 && count < detail::maxFields, "Wiring::gaps takes 1 to 39 fields");
  const std::vector<const void*> allowed{static_cast<const void*>(&(parts.*mayStayEmpty))...};
  std::vector<Gap> found;
  std::size_t index = 0;
  detail::eachField<count>(parts, [&](const auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    if constexpr (detail::isHook<Field>) {
      bool exempt = false;
      for (const void* a : allowed) exempt = exempt || a == static_cast<const void*>(&field);
      if (!exempt && !field) found.push_back({std::string(where), index, detail::typeName<Field>()});
    }
    ++index;
  });
  return found;
}

}  // namespace Wiring
