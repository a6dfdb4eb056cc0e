#pragma once

#include <filesystem>

namespace engine {

// Where the running game keeps its files and finds its built-in resources.
// The apps set both from settings at start; test fixtures point them at folders of their own.
class Application {
public:
    static const std::filesystem::path& persistentDataPath();
    static void setPersistentDataPath(std::filesystem::path folder);

    static const std::filesystem::path& resourceRoot();
    static void setResourceRoot(std::filesystem::path folder);
};

}  // namespace engine
