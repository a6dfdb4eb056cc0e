#pragma once

#include <string>
#include <string_view>
#include <vector>

// The checks the cut-scene panels run on their configured values; each problem names the field.
namespace AuthoringChecks {

// A value as a message shows it: no trailing zeros.
inline std::string Shown(float value) {
    std::string shown = std::to_string(value);
    shown.erase(shown.find_last_not_of('0') + 1);
    if (!shown.empty() && shown.back() == '.') shown.pop_back();
    return shown;
}

// A per-step amount that must move towards its target, or the loop never ends.
inline void Positive(std::vector<std::string>& out, std::string_view field, float value) {
    if (value > 0) return;
    out.push_back(std::string(field) + " is " + Shown(value) + "; it must be above 0 or the play never ends");
}

// A reference the panel's motion cannot do without.
inline void Set(std::vector<std::string>& out, std::string_view field, bool set) {
    if (!set) out.push_back(std::string(field) + " is not set");
}

}  // namespace AuthoringChecks
