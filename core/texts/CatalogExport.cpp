/*
 * Collects the registered catalog entries into a table sorted by key and writes such tables as
 * CSV.
 */
#include "texts/CatalogExport.hpp"

#include <map>

#include "texts/Catalog.hpp"

namespace Meaning {

std::vector<TableRow> englishTable() {
  std::map<std::string, std::string> byKey;
  // emplace does not overwrite, which keeps the first default of a repeated key.
  for (const Entry* entry : allEntries()) byKey.emplace(entry->key, entry->english);
  std::vector<TableRow> rows;
  rows.reserve(byKey.size());
  for (auto& [key, english] : byKey) rows.push_back({key, english});
  return rows;
}

namespace {
std::string quoted(const std::string& field) {
  std::string out = "\"";
  for (char c : field) {
    // The field a"b comes out as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}
}  // namespace

std::string csv(const std::vector<TableRow>& rows) {
  std::string out = "\"key\",\"default\"\n";
  for (const auto& row : rows) out += quoted(row.key) + "," + quoted(row.english) + "\n";
  return out;
}

}  // namespace Meaning
