#include "platform/OwnProgram.hpp"

#include <system_error>

namespace OwnProgram {

std::filesystem::path path() {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self;
}

std::filesystem::path beside(std::string_view name) { return path().parent_path() / name; }

}  // namespace OwnProgram
