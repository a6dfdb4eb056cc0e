#pragma once

#include <string>
#include <string_view>

// Ed25519 signatures. Keys and signatures travel as lower-case hex; a key pair's secret half never
// leaves the program that signs.
namespace base {

struct SigningKeys {
    std::string publicKey;  // 64 hex digits
    std::string secretKey;  // 128 hex digits (seed and public key, as the library keeps it)
};

SigningKeys generateSigningKeys();

// The hex signature of `message`; throws std::invalid_argument when `secretKey` is not a secret key.
std::string sign(std::string_view secretKey, std::string_view message);

// False for a wrong signature and for a key or signature that does not read.
bool verify(std::string_view publicKey, std::string_view message, std::string_view signature);

// The public half of a secret key; empty when `secretKey` does not read.
std::string publicKeyOf(std::string_view secretKey);

std::string toHex(std::string_view bytes);
// False when `hex` is not hex of an even length; `bytes` is then left as it was.
bool fromHex(std::string_view hex, std::string& bytes);

}  // namespace base
