#pragma once

#include <string>
#include <string_view>

// Passwords kept only as a salted, slow hash (Argon2id in its standard text form), so a file of
// them gives no password away.
namespace base {

// Throws std::runtime_error when the library cannot hash (out of memory).
std::string hashPassword(std::string_view password);
// False for a wrong password and for a hash that does not read.
bool passwordMatches(std::string_view hash, std::string_view password);
// The text looks like a hash this program writes (not a password kept in the clear).
bool isPasswordHash(std::string_view text);

}  // namespace base
