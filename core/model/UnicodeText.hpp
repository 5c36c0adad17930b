#pragma once
// Small Unicode operations on UTF-8 text that names from outside need (device and
// accessory names): trimming, locale-independent lowercasing, and the name order
// that file browsers use.
#include <memory>
#include <string>
#include <string_view>

namespace UnicodeText {

/// `text` without leading and trailing horizontal white space: the tab and every space
/// separator (category Zs, the ordinary and the no-break space among them). Line breaks stay.
std::string trimmedHorizontal(std::string_view text);

/// `text` lowercased with the Unicode default case mapping, the same in every locale.
std::string lowercased(std::string_view text);

/// `text` lowercased as above, keeping only letters and numbers (categories L and N).
std::string lettersAndNumbers(std::string_view text);

/// The order of names in a file browser, in the process's locale: letter case ignored,
/// runs of digits compared by their value. Make one for a whole sort.
class StandardOrder {
 public:
  StandardOrder();
  ~StandardOrder();
  StandardOrder(const StandardOrder&) = delete;
  StandardOrder& operator=(const StandardOrder&) = delete;
  /// Negative when `a` orders before `b`, zero when they compare equal, positive after.
  int compare(std::string_view a, std::string_view b) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace UnicodeText
