#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "tests/support/SharedState.h"
#include "tests/support/TempFolder.h"

// A fresh, empty data folder for one test, removed afterwards.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::ResetSharedState();
        engine::Application::setPersistentDataPath(folder_);
        engine::Log::clear();
    }
    void TearDown() override { support::ResetSharedState(); }

    std::filesystem::path file(std::string_view name) const { return folder_ / std::string(name).substr(1); }
    void writeBytes(std::string_view name, std::string_view bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }

    // A file of arrays nested two million deep: read naively, it would overflow the stack.
    void writeDeeplyNested(std::string_view name) const {
        std::string bytes(2'000'000, '\x81');  // CBOR: an array of one element
        bytes += '\xF6';                       // null at the bottom
        writeBytes(name, bytes);
    }

    support::TempFolder folder_{"found"};
};
