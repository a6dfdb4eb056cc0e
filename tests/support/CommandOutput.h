#pragma once

#include <cstdio>
#include <string>

namespace scenario {

// Runs a shell command to its end: what it wrote, and its exit status in `status` (-1 when it could not
// be started).
inline std::string CommandOutput(const std::string& command, int& status) {
    std::string out;
    status = -1;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    status = pclose(pipe);
    return out;
}

}  // namespace scenario
