// Writes the text catalog as one English table for translators:
//   zerith-catalog > catalog-en.csv
#include <cstdio>
#include <string>

#include "texts/CatalogExport.hpp"

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: %s > catalog-en.csv\n", argv[0]);
    return 2;
  }
  const std::string table = Meaning::csv(Meaning::englishTable());
  return std::fwrite(table.data(), 1, table.size(), stdout) == table.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
