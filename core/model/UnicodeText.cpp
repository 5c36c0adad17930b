/*
 * Converts UTF-8 to ICU's UTF-16 strings, edits them by code point and converts back;
 * StandardOrder instead compares the UTF-8 directly through one collator it holds. String indexes
 * count UTF-16 units, so the loops step with moveIndex32 to avoid splitting a surrogate pair.
 */
#include "model/UnicodeText.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

icu::UnicodeString fromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// The tab is a control character, not a space separator, so it needs its own test.
bool isHorizontalSpace(UChar32 c) { return c == u'\t' || u_charType(c) == U_SPACE_SEPARATOR; }

}  // namespace

namespace UnicodeText {

std::string trimmedHorizontal(std::string_view text) {
  const icu::UnicodeString u = fromUtf8(text);
  int32_t begin = 0, end = u.length();
  while (begin < end && isHorizontalSpace(u.char32At(begin))) begin = u.moveIndex32(begin, 1);
  // The end is exclusive, so the character before it is tested. Text of nothing but spaces already
  // has begin equal to end and gives an empty result.
  while (end > begin) {
    const int32_t previous = u.moveIndex32(end, -1);
    if (!isHorizontalSpace(u.char32At(previous))) break;
    end = previous;
  }
  return toUtf8(icu::UnicodeString(u, begin, end - begin));
}

std::string lowercased(std::string_view text) {
  icu::UnicodeString u = fromUtf8(text);
  // The root locale keeps a Turkish process locale from turning "I" into a dotless i.
  u.toLower(icu::Locale::getRoot());
  return toUtf8(u);
}

std::string lettersAndNumbers(std::string_view text) {
  icu::UnicodeString u = fromUtf8(text);
  u.toLower(icu::Locale::getRoot());
  icu::UnicodeString kept;
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
    const UChar32 c = u.char32At(i);
    // The mask has one bit per category, so one test covers all letters and numbers: "Desk-Lamp 2"
    // becomes "desklamp2".
    if (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) kept.append(c);
  }
  return toUtf8(kept);
}

struct StandardOrder::Impl {
  std::unique_ptr<icu::Collator> collator;
};

StandardOrder::StandardOrder() : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator.reset(icu::Collator::createInstance(icu::Locale::getDefault(), status));
  if (U_FAILURE(status)) {
    // Without a collator, compare falls back to plain byte order, where letter case counts.
    impl_->collator.reset();
    return;
  }
  impl_->collator->setStrength(icu::Collator::SECONDARY);  // case does not count, accents do
  // Numeric collation puts "Mouse 2" before "Mouse 10".
  impl_->collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
}

// Defined here because destroying the unique_ptr needs the complete Impl.
StandardOrder::~StandardOrder() = default;

int StandardOrder::compare(std::string_view a, std::string_view b) const {
  if (!impl_->collator) {
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r =
      impl_->collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                   icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return 0;
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace UnicodeText
