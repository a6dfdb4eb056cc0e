/*
 * Turns a resource kind and a relative path into a resource path and loads clips or sprites from
 * it. Single loads hand the joined path straight to the engine's resource loader. The list load
 * first looks through the resolved folder on disk for file names, then loads each name through the
 * same loader.
 */
#include "foundation/data_Resource_Process_Manager.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

const std::map<Resource_Type, std::string>& Resource_Process_Manager::Resource_type_path() {
    static const std::map<Resource_Type, std::string> folders{{Resource_Type::UI, "UI/"},
                                                              {Resource_Type::Character, "CHARACTER/"},
                                                              {Resource_Type::Item, "ITEM/"},
                                                              {Resource_Type::Audio, "Audio/"},
                                                              {Resource_Type::Text, "Text/"}};
    return folders;
}

std::string Resource_Process_Manager::Resource_type_path2(Resource_Type RT) {
    const auto& folders = Resource_type_path();
    const auto it = folders.find(RT);
    // A kind without a folder yields no prefix, so the caller's path is then used as it stands.
    return it == folders.end() ? std::string() : it->second;
}

std::shared_ptr<engine::AudioClip> Resource_Process_Manager::Find_Audio_in_Resource(Resource_Type,
                                                                                    std::string_view path) {
    return engine::Resources::Load<engine::AudioClip>("Audio/" + std::string(path));
}

std::shared_ptr<engine::Sprite> Resource_Process_Manager::Find_Sprite_in_Resource(Resource_Type type,
                                                                                  std::string_view path) {
    return engine::Resources::Load<engine::Sprite>(Resource_type_path2(type) + std::string(path));
}

std::map<int, std::shared_ptr<engine::Sprite>> Resource_Process_Manager::Find_Sprite_in_Resource_List(
    Resource_Type type, std::string_view path) {
    // Closing slashes are dropped because one is added before each name below: "UI/" + "a/"
    // becomes "UI/a", then "UI/a/b".
    std::string folder = Resource_type_path2(type) + std::string(path);
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    std::map<int, std::shared_ptr<engine::Sprite>> sprites;
    const std::filesystem::path directory = engine::Resources::resolve(folder);
    // With an error code these file system calls report failure without throwing, so a missing
    // folder gives an empty map.
    std::error_code ec;
    if (directory.empty() || !std::filesystem::is_directory(directory, ec)) return sprites;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            names.push_back(entry.path().stem().string());
    // Directory order is unspecified, so sorting is what makes the numbers repeatable. The order
    // is by character: "10" comes before "2".
    std::sort(names.begin(), names.end());
    // The key is the map's size so far, so a sprite that fails to load leaves no gap: if the
    // second of three fails, the third gets 1.
    for (const std::string& name : names)
        if (auto sprite = engine::Resources::Load<engine::Sprite>(folder + "/" + name))
            sprites.emplace(static_cast<int>(sprites.size()), std::move(sprite));
    return sprites;
}
