#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "foundation/GameEnums.h"

// One story trigger record of a chapter's (or side story's) trigger table; never changed once built.
struct SceneHandlerData {
    std::int32_t scenehandlerdata_storyid = 1;
    std::int32_t scenehandlerdata_chapterid = 0;
    std::int32_t scenehandlerdata_dataid = -1;
    std::int32_t scenehandlerdata_datatype = -1;  // a StoryTriggerType, 1 to 65
    std::string scenehandlerdata_datacontent;

    SceneHandlerData() = default;
    SceneHandlerData(std::int32_t storyid, std::int32_t chapterid, std::int32_t dataid, std::int32_t datatype,
                     std::string datacontent)
        : scenehandlerdata_storyid(storyid),
          scenehandlerdata_chapterid(chapterid),
          scenehandlerdata_dataid(dataid),
          scenehandlerdata_datatype(datatype),
          scenehandlerdata_datacontent(std::move(datacontent)) {}

    std::int32_t GetDataID() const { return scenehandlerdata_dataid; }
    std::int32_t GetDatatype() const { return scenehandlerdata_datatype; }
    const std::string& GetDataContent() const { return scenehandlerdata_datacontent; }

    friend bool operator==(const SceneHandlerData&, const SceneHandlerData&) = default;
};

// Trigger id -> record, for one chapter or side story (or the general trigger file).
using SceneHandlerTable = std::map<std::int32_t, SceneHandlerData>;
// Story -> chapter (or side-story) number -> trigger table.
using SceneHandlerStoryTable = std::map<Story, std::map<std::int32_t, SceneHandlerTable>>;
