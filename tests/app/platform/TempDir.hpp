#pragma once
// A fresh folder under the system's temporary folder, removed with the object.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

struct TempDir {
  std::filesystem::path path;

  TempDir() {
    std::random_device random;
    path = std::filesystem::temp_directory_path() /
           ("zerith-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// Writes `text` to `relative` (folders created) and gives the full path.
  std::filesystem::path write(const std::filesystem::path& relative, const std::string& text) const {
    const auto full = path / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
    return full;
  }

  /// Writes an executable shell script and gives its path.
  std::string script(const std::string& name, const std::string& body) const {
    const auto full = write(name, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(full, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
    return full.string();
  }

  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};
