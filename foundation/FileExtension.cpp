/*
 * Walks directory trees by recursion, one folder at a time. Removing, copying and collecting all
 * take a folder's content from list(), which gives sorted files and subfolders, so results do not
 * depend on the order the disk reports. Disk errors are logged and the walk goes on where it can;
 * RelativePath works on path text alone.
 */
#include "foundation/FileExtension.h"

#include <algorithm>
#include <system_error>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {

struct Listing {
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
};

// The listing is complete before a caller acts on it, so folders can be deleted without disturbing
// a running iterator. Entries that are neither folders nor regular files are left out.
Listing list(const fs::path& folder) {
    Listing out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // Kept apart from `ec`, so one entry whose type cannot be read is skipped without being
        // logged as a failed listing.
        std::error_code kind;
        if (entry.is_directory(kind))
            out.folders.push_back(entry.path());
        else if (entry.is_regular_file(kind))
            out.files.push_back(entry.path());
    }
    if (ec) engine::Log::warning("FileExtension: cannot list " + folder.string() + ": " + ec.message());
    std::sort(out.files.begin(), out.files.end());
    std::sort(out.folders.begin(), out.folders.end());
    return out;
}

bool accepts(const FileExtension::Predicate& predicate, const fs::path& file) {
    return !predicate || predicate(file);
}

void collect(const fs::path& folder, const FileExtension::Predicate& predicate, std::vector<fs::path>& out) {
    const Listing here = list(folder);
    for (const auto& file : here.files)
        if (accepts(predicate, file)) out.push_back(file);
    for (const auto& sub : here.folders) collect(sub, predicate, out);
}

}  // namespace

bool FileExtension::RemoveAllEmptySubDirectories(const fs::path& path) {
    bool ok = true;
    for (const auto& sub : list(path).folders) {
        // The recursive call stands left of &&, so the remaining subfolders are still cleaned
        // after an earlier failure.
        ok = RemoveAllEmptySubDirectories(sub) && ok;
        std::error_code ec;
        // Tested after the recursion: a folder that held only empty folders is empty by now and
        // goes too.
        if (fs::is_empty(sub, ec) && !ec) fs::remove(sub, ec);
        if (ec) {
            engine::Log::warning("FileExtension: cannot remove " + sub.string() + ": " + ec.message());
            ok = false;
        }
    }
    return ok;
}

bool FileExtension::CopyAll(const fs::path& source, const fs::path& target, const Predicate& predicate) {
    std::error_code ec;
    // A folder that already exists is no error here, so copying onto an existing tree merges into
    // it.
    fs::create_directories(target, ec);
    if (ec) {
        engine::Log::warning("FileExtension: cannot create " + target.string() + ": " + ec.message());
        return false;
    }
    bool ok = true;
    const Listing here = list(source);
    for (const auto& file : here.files) {
        if (!accepts(predicate, file)) continue;
        fs::copy_file(file, target / file.filename(), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            engine::Log::warning("FileExtension: cannot copy " + file.string() + ": " + ec.message());
            ok = false;
        }
    }
    // The call comes before `&& ok` so that a failed file does not stop the subfolders from being
    // copied.
    for (const auto& sub : here.folders) ok = CopyAll(sub, target / sub.filename(), predicate) && ok;
    return ok;
}

std::vector<fs::path> FileExtension::GetAllFiles(const fs::path& source, const Predicate& predicate) {
    std::vector<fs::path> out;
    collect(source, predicate, out);
    return out;
}

std::optional<std::string> FileExtension::RelativePath(const fs::path& path, const fs::path& parent) {
    // Normalising resolves "." and ".." in the text, so "/a/x/../b" and "/a/b" compare equal;
    // symbolic links are not followed.
    const std::string full = fs::absolute(path).lexically_normal().string();
    std::string base = fs::absolute(parent).lexically_normal().string();
    while (base.size() > 1 && base.back() == fs::path::preferred_separator) base.pop_back();
    if (full.compare(0, base.size(), base) != 0) return std::nullopt;
    // With "/a/b" as parent, "/a/b/c.txt" leaves "/c.txt" and "/a/bc" leaves "c", which the next
    // check turns away.
    std::string rest = full.substr(base.size());
    // "/a/bc" is not inside "/a/b": the cut must end at a separator.
    if (!rest.empty() && rest.front() != fs::path::preferred_separator) return std::nullopt;
    while (rest.size() > 1 && rest.back() == fs::path::preferred_separator) rest.pop_back();
    return rest;
}
