#pragma once

#include <string>
#include <string_view>

#include "engine/Reflect.h"

namespace engine {

// Expands every object entry that places another template ({ "template": "<resource path>", ... },
// see TEMPLATES.md) into that template's tree, in place: the placed tree's own references are
// rewritten to start where it now sits, its overrides are applied, and templates it places are
// expanded the same way. False, with `error` naming the file, when a placed template is missing or
// malformed, an override names nothing, or templates place each other in a cycle; the document is
// then left half-expanded and must not be built.
bool ExpandPlacements(Json& document, std::string_view origin, std::string& error);

}  // namespace engine
