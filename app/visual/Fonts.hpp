#pragma once

#include <array>
#include <string_view>

/// A font token: the application font at a fixed size in points (one point is one
/// logical pixel), a weight and a design.
struct FontToken {
  enum class Weight { regular, medium, semibold, bold };
  /// `standard` is the default design (a C++ keyword otherwise); `rounded` sets figures and titles.
  enum class Design { standard, rounded };

  double size = 13;
  Weight weight = Weight::regular;
  Design design = Design::standard;

  /// The same token at another weight (a `PillButton` raises `Fonts::control` to semibold).
  constexpr FontToken weighted(Weight w) const { return {size, w, design}; }

  bool operator==(const FontToken&) const = default;
};

namespace Fonts {

inline constexpr FontToken hero{42, FontToken::Weight::bold, FontToken::Design::rounded};
inline constexpr FontToken title{26, FontToken::Weight::bold, FontToken::Design::rounded};
inline constexpr FontToken figure{24, FontToken::Weight::bold, FontToken::Design::rounded};
inline constexpr FontToken stat{15, FontToken::Weight::semibold, FontToken::Design::rounded};
inline constexpr FontToken headline{15, FontToken::Weight::semibold, FontToken::Design::standard};
inline constexpr FontToken label{13, FontToken::Weight::semibold, FontToken::Design::standard};
inline constexpr FontToken control{12, FontToken::Weight::medium, FontToken::Design::standard};
inline constexpr FontToken body{13, FontToken::Weight::regular, FontToken::Design::standard};
inline constexpr FontToken caption{11.5, FontToken::Weight::regular, FontToken::Design::standard};
inline constexpr FontToken section{11, FontToken::Weight::semibold, FontToken::Design::standard};

/// Every token with its name, in the order above (for the gallery).
struct Named {
  std::string_view name;
  FontToken token;
};
inline constexpr std::array<Named, 10> all{{{"hero", hero},
                                            {"title", title},
                                            {"figure", figure},
                                            {"stat", stat},
                                            {"headline", headline},
                                            {"label", label},
                                            {"control", control},
                                            {"body", body},
                                            {"caption", caption},
                                            {"section", section}}};

}  // namespace Fonts
