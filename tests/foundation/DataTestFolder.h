#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/resources/Resources.h"
#include "foundation/Common_Valuable.h"
#include "tests/foundation/DataFolder.h"

// A fresh data folder and a fresh resource root for one test, with writers for data files and tiny
// pictures, sounds and videos.
class DataFilesTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        resources_ = folder_ / "resources";
        std::filesystem::create_directories(resources_);
        engine::Application::setResourceRoot(resources_);
        engine::Resources::UnloadAll();
        // The profile is made now, so its language does not overwrite the one a test picks.
        Common_Valuable::EnsureStaticInit();
    }
    void TearDown() override {
        engine::Resources::UnloadAll();
        DataFolderTest::TearDown();
    }

    // `relative` with its extension, below the resource root.
    void put(std::string_view relative, std::string_view bytes) const {
        const auto path = resources_ / std::string(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void png(std::string_view pathWithoutExtension) const {
        put(std::string(pathWithoutExtension) + ".png", PngBytes());
    }
    void wav(std::string_view pathWithoutExtension) const {
        put(std::string(pathWithoutExtension) + ".wav", WavBytes());
    }

    static std::string PngBytes() {
        std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x04\x08\x06\0\0\0\0\0\0\0", 33);
        return s;
    }
    static std::string WavBytes() {
        // 8000 Hz mono 16-bit, 800 frames: 0.1 s.
        std::string s(
            "RIFF\x64\x06\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\x40\x06\0\0",
            44);
        s.append(1600, '\0');
        return s;
    }

    std::filesystem::path resources_;
};
