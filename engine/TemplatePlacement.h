#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Reflect.h"

namespace engine {

class Template;

// An object entry that places another template ({ "template": "<resource path>", ... }, see
// TEMPLATES.md), checked when its document was read: the placed template (its own placements checked
// the same way, its build plan its own, shared by every placement of it) and what the entry lays over
// the placed tree.
struct Placement {
    struct Override {
        std::string path;    // an object of the placed tree, from its root
        std::string type;    // the first component of this type on it
        const Json* change;  // the override's entry: its other keys replace those fields
    };
    std::shared_ptr<const Template> placed;
    const Json* entry = nullptr;  // name, tag and active replace those of the placed root
    std::vector<Override> overrides;
};

// A document's placements by entry, with every file they read (the placed templates and theirs) as it
// read then, so a kept placed template serves only while none of its files changed.
struct Placements {
    struct Source {
        std::string name;  // the resource path, as placements name it
        std::string file;
        std::string content;
    };
    std::unordered_map<const Json*, Placement> byEntry;
    std::vector<Source> sources;
};

// Checks every placement of `document` (read from `origin`) and reads the templates it places; null
// `out` when it places nothing. False, with `error` naming the file, when a placed template is
// missing or malformed, an override names nothing, an entry has a key it cannot take, or templates
// place each other in a cycle.
bool ResolvePlacements(const Json& document, std::string_view origin, std::shared_ptr<const Placements>& out,
                       std::string& error);

// The document with every placement replaced by a copy of the placed tree: its references rewritten
// to start where it sits, its overrides applied. What tools and checks read; builds never copy.
Json ExpandPlacements(const Json& document, const Placements& placements);

}  // namespace engine
