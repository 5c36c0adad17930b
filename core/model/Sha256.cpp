#include "model/Sha256.hpp"

// The digest functions of libcrypto's SHA-256 itself. The one-shot SHA256() of OpenSSL 3 goes
// through EVP: providers, configuration files and with them libcrypto's sockets and name
// lookups, which a static Zerith would then carry (and need glibc's shared libraries for).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

std::array<std::uint8_t, 32> sha256(std::string_view data) {
  std::array<std::uint8_t, 32> digest{};
  SHA256_CTX context;
  SHA256_Init(&context);
  SHA256_Update(&context, data.data(), data.size());
  SHA256_Final(digest.data(), &context);
  return digest;
}
