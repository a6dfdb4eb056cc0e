#include "engine/Application.h"

namespace engine {
namespace {

struct Folders {
    std::filesystem::path data = ".";
    std::filesystem::path resources = "resources";
};

Folders& folders() {
    static Folders instance;
    return instance;
}

}  // namespace

const std::filesystem::path& Application::persistentDataPath() { return folders().data; }
void Application::setPersistentDataPath(std::filesystem::path folder) { folders().data = std::move(folder); }

const std::filesystem::path& Application::resourceRoot() { return folders().resources; }
void Application::setResourceRoot(std::filesystem::path folder) { folders().resources = std::move(folder); }

}  // namespace engine
