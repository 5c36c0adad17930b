#pragma once
// The program this process runs, and the programs installed beside it (the readers, the shipped
// documents under the folder's parent), as /proc names it.
#include <filesystem>
#include <string_view>

namespace OwnProgram {

/// The running executable; empty where /proc does not say it.
std::filesystem::path path();
/// The program `name` in the running executable's folder; `name` alone where that folder is unknown.
std::filesystem::path beside(std::string_view name);

}  // namespace OwnProgram
