#pragma once
// The catalog as one English table for translators: every key once with its default, in the
// format form a translation keeps ("%@" a text, "%lld" a whole number, "%%" a literal percent).
#include <string>
#include <vector>

namespace Meaning {

struct TableRow {
  std::string key;
  std::string english;
  bool operator==(const TableRow&) const = default;
};

/// Every key of the catalog once, sorted by key, with its English default. A key that several
/// members register carries one default in all of them; the first registered is taken.
std::vector<TableRow> englishTable();

/// The rows as CSV: a header "key,default", then one line per row, every field quoted with
/// inner quotes doubled, lines ended by "\n" (a default's own line breaks stay inside its quotes).
std::string csv(const std::vector<TableRow>& rows);

}  // namespace Meaning
