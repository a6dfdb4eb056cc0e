#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Parameter texts of a request: "#"-joined, integers in decimal, flags as 1 or 0.
namespace requestparams {

std::string Int(long long value);
std::string Flag(bool value);

// Free text (a device model, an outside account's id) made safe for the frame: every character
// that is not printable ASCII, and the separators "#" and "$", become "_"; at most `maxLength`
// characters are kept. The request stays framed whatever the platform reports.
std::string SafeText(std::string_view text, std::size_t maxLength = 64);

// Joins with "#".
std::string Join(std::initializer_list<std::string> parts);

}  // namespace requestparams
