#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/Log.h"
#include "foundation/AtomicFile.h"
#include "foundation/SaveArchive.h"
#include "foundation/Save_Load.h"

// A list of records kept in one file of the data folder (requests whose outcome must outlive a stop),
// named in the log by `what`.
namespace kept_list {

// The records as the file holds them: none when there is no file, or when it cannot be read (said).
template <class Record>
std::vector<Record> Read(std::string_view file, std::string_view what) {
    auto bytes = AtomicFile::Read(Save_Load::PathOf(file));
    if (!bytes) return {};
    std::string error;
    auto records = save_archive::Decode<std::vector<Record>>(*bytes, &error);
    if (!records) {
        engine::Log::error(std::string(what) + " unreadable (" + error + "); none kept");
        return {};
    }
    return std::move(*records);
}

// Rewrites the file whole, or removes it when nothing is kept; a failed write is logged, the old
// list stays and the answer is false.
template <class Record>
bool Write(std::string_view file, const std::vector<Record>& records, std::string_view what) {
    const auto path = Save_Load::PathOf(file);
    std::error_code error;
    if (records.empty()) {
        std::filesystem::remove(path, error);
        if (error) engine::Log::error(std::string(what) + " not removed: " + error.message());
        return !error;
    }
    std::string failure;
    if (AtomicFile::Write(path, save_archive::Encode(records), &failure)) return true;
    engine::Log::error(std::string(what) + " not saved: " + failure);
    return false;
}

}  // namespace kept_list
