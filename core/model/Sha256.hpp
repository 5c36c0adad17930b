#pragma once
#include <array>
#include <cstdint>
#include <string_view>

/// SHA-256 digest of the bytes of `data`.
std::array<std::uint8_t, 32> sha256(std::string_view data);
