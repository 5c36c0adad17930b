/*
 * Finds the shipped access page by going from the running executable's folder to its prefix and
 * then into the shared documents.
 */
#include "platform/AccessPage.hpp"

#include <system_error>

#include "platform/OwnProgram.hpp"

namespace AccessPage {

std::optional<std::filesystem::path> beside(const std::filesystem::path& executableFolder) {
  std::error_code error;
  const auto page = OwnProgram::prefixOf(executableFolder) / "share" / "doc" / "zerith" / kFileName;
  // With the error code, a failed lookup counts as no page instead of throwing.
  if (!std::filesystem::is_regular_file(page, error)) return std::nullopt;
  return page;
}

std::optional<std::filesystem::path> find() {
  const auto self = OwnProgram::path();
  if (self.empty()) return std::nullopt;
  return beside(self.parent_path());
}

std::string where() {
  const auto page = find();
  return page ? page->string() : std::string();
}

}  // namespace AccessPage
