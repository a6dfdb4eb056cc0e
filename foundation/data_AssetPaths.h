#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/GameEnums.h"

// Resource paths of the game's assets: segments joined by "/", numbers zero-padded.
namespace asset_paths {

// The number with leading zeros to at least `digits` digits ("0007"); a minus sign goes first.
std::string Padded(int number, int digits);
// "story" and the story number with at least two digits ("story01").
std::string StorySegment(int story);
std::string Join(std::initializer_list<std::string_view> segments);

}  // namespace asset_paths
