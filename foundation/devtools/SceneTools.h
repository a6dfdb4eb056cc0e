#pragma once

#include <ostream>
#include <string_view>

// The developer tools of the game program's scene mode, over the running scene.
namespace devtools {

// FindText over every root object: the path of each object whose text holds `target` (children
// before their object), then "Search finish"; written to `out` and the engine log.
void FindTextInScene(std::string_view target, std::ostream& out);

// Each component of the object at `path` as one line of the template format: {"type": ...,
// fields...}, the fields in the order the component lists them. `path` is a name, or names joined by
// "/" that start at a root or at any active object below one. False (written to `out`) for an empty
// path or when no active object is there.
bool InspectObject(std::string_view path, std::ostream& out);

}  // namespace devtools
