/*
 * Loads the title's outside links from a JSON settings file the first time they are asked for and
 * keeps them for the rest of the run.
 */
#include "title/TitleLinks.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Log.h"

namespace {

TitleLinks Read() {
    TitleLinks links;
    const auto path = engine::Application::resourceRoot() / "settings" / "title_links.json";
    std::ifstream in(path);
    // With exceptions switched off, a missing or malformed file gives a discarded value, which the
    // object test below turns into empty links.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        engine::Log::error("title links: " + path.string() + " cannot be read; the links open nothing");
        return links;
    }
    links.fbLink = json.value("fbLink", std::string());
    links.lineLink = json.value("lineLink", std::string());
    links.fbAppLink = json.value("fbAppLink", std::string());
    links.makerLink = json.value("makerLink", std::string());
    links.supportEmail = json.value("supportEmail", std::string());
    const auto banners = json.value("bannerLinks", nlohmann::json::array());
    // Entries past the fifth are ignored, and one that is not a string leaves its own slot empty
    // without shifting the others.
    for (std::size_t i = 0; i < links.bannerLinks.size() && i < banners.size(); ++i)
        if (banners[i].is_string()) links.bannerLinks[i] = banners[i].get<std::string>();
    return links;
}

}  // namespace

const TitleLinks& TitleLinks::Current() {
    static const TitleLinks links = Read();
    return links;
}
