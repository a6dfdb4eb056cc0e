#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Directory trees on disk. A missing predicate accepts every file. Files of a folder are taken in
// name order, before its subfolders (also in name order).
struct FileExtension {
    using Predicate = std::function<bool(const std::filesystem::path& file)>;

    // Depth first, deletes every subfolder of `path` that holds neither files nor folders once its
    // own subfolders are cleaned; `path` itself stays. False (logged) when the disk refused a step.
    static bool RemoveAllEmptySubDirectories(const std::filesystem::path& path);
    // Creates `target` when missing, copies the accepted files of `source` into it under the same
    // names (replacing what is there), then each subfolder into its same-named subfolder.
    // False (logged) when a step failed; what could be copied is copied.
    static bool CopyAll(const std::filesystem::path& source, const std::filesystem::path& target,
                        const Predicate& predicate = {});
    // The accepted files of `source` and of its subfolders at any depth.
    static std::vector<std::filesystem::path> GetAllFiles(const std::filesystem::path& source,
                                                          const Predicate& predicate = {});
    // `path`'s absolute form with `parent`'s cut off the front, keeping the separator that follows
    // ("/b/c.txt"); "" for `parent` itself; none when `path` is not inside `parent`.
    static std::optional<std::string> RelativePath(const std::filesystem::path& path,
                                                   const std::filesystem::path& parent);
};
