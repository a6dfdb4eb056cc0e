#pragma once

// What both drivers read on a side-story chooser, in the title or the gameplay scene.

#include <string>

class SideStoryPanel;
class SideStoryPanel_SideStoryItem;
namespace engine {
class Button;
}

namespace sidestorychoice {

// The side story the demo's road plays after the story's end.
constexpr int kRoadSideStory = 1;

// The chooser's entry for `sideStory`, or none.
SideStoryPanel_SideStoryItem* Entry(const SideStoryPanel& panel, int sideStory);
// The button that turns the chooser to the entry's page, or none when it shows there already.
engine::Button* PageButtonTowards(const SideStoryPanel& panel, const SideStoryPanel_SideStoryItem& entry);
// "side story 1 locked, side story 10 open, ..." with the fragment count.
std::string Describe(const SideStoryPanel& panel);

}  // namespace sidestorychoice
