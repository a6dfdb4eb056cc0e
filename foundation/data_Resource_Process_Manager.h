#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/data_AssetNumbers.h"

namespace engine {
class Sprite;
struct AudioClip;
}  // namespace engine

// Folders of five resource kinds; the audio getters of Common_Resources load through it.
struct Resource_Process_Manager {
    static const std::map<Resource_Type, std::string>& Resource_type_path();
    // The type's folder; the empty text for a value without one.
    static std::string Resource_type_path2(Resource_Type RT);

    // The clip at "Audio/" + path (every caller passes Audio).
    static std::shared_ptr<engine::AudioClip> Find_Audio_in_Resource(Resource_Type type,
                                                                     std::string_view path);
    static std::shared_ptr<engine::Sprite> Find_Sprite_in_Resource(Resource_Type type, std::string_view path);
    // Every sprite directly in the type's folder + path, numbered from 0 in file-name order.
    static std::map<int, std::shared_ptr<engine::Sprite>> Find_Sprite_in_Resource_List(Resource_Type type,
                                                                                       std::string_view path);
};
