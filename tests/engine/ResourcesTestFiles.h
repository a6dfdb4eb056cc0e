#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/TempFolder.h"

namespace engine_test {

// A fresh resource root for one test, with writers for tiny asset files.
struct ResourceFolder {
    ResourceFolder();
    ~ResourceFolder();

    void write(std::string_view relative, std::string_view bytes) const;
    void png(std::string_view pathWithoutExtension, std::uint32_t width, std::uint32_t height) const;
    void wav(std::string_view pathWithoutExtension, int sampleRate, int channels, int frames) const;

    support::TempFolder folder{"engine-res"};
    std::filesystem::path root = folder / "resources";
};

std::string pngBytes(std::uint32_t width, std::uint32_t height);
std::string wavBytes(int sampleRate, int channels, int frames);

}  // namespace engine_test
