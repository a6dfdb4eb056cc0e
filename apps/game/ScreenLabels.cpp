/*
 * Finds the words a terminal player reads for an object or a panel. A control is tried as a
 * picture, a quick-time target and a clock hand, and the first non-empty answer wins. Only then is
 * the key text asked, by the full name before the stem.
 */
#include "apps/game/ScreenLabels.h"

#include <optional>
#include <string_view>

#include "engine/GameObject.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/BagScreenNames.h"
#include "panels/puzzles/QTEWords.h"
#include "panels/puzzles/WallClockWords.h"

namespace {

constexpr std::string_view kNumberMark = "XXXX";

// The entry for an object's name, its first letter taken as a capital ("skipTicketButton" and
// "SkipTicketButton" share one).
std::optional<std::string> Entry(std::string_view prefix, std::string_view name) {
    std::string key = std::string(prefix) + std::string(name);
    // The name starts at prefix.size() in the joined key, so that is the letter to raise; an empty
    // name leaves the bare prefix.
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        key[prefix.size()] = static_cast<char>(name[0] - 'a' + 'A');
    return Common_Valuable::FindTextByKey(key);
}

}  // namespace

std::string ControlScreenName(const engine::GameObject& object) {
    if (std::string picture = PictureName(object); !picture.empty()) return picture;
    if (std::string target = QTETargetWords(object); !target.empty()) return target;
    if (std::string hand = WallClockHandWords(object); !hand.empty()) return hand;
    constexpr std::string_view kPrefix = "ScreenName_";
    const std::string& name = object.name;
    if (std::optional<std::string> text = Entry(kPrefix, name)) return *text;
    // "Branch12" gives 6, the length of "Branch". An empty or all-digit name finds nothing, and
    // npos + 1 wraps to 0.
    const auto stemEnd = name.find_last_not_of("0123456789") + 1;
    if (stemEnd == 0 || stemEnd == name.size()) return {};
    std::optional<std::string> text = Entry(kPrefix, std::string_view(name).substr(0, stemEnd));
    if (!text) return {};
    // Only the first mark is replaced; an entry without one is returned as it stands.
    if (const auto at = text->find(kNumberMark); at != std::string::npos)
        text->replace(at, kNumberMark.size(), name.substr(stemEnd));
    return *text;
}

std::string PanelScreenName(const engine::GameObject& panel) {
    return Entry("ScreenPanel_", panel.name).value_or(std::string());
}
