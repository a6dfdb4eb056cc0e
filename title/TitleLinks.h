#pragma once

#include <string>

// The title's outside links, read from <resource root>/settings/title_links.json on first use.
struct TitleLinks {
    std::string fbLink;    // the series' page on a social network
    std::string lineLink;  // the invitation to the series' group on a chat service

    static const TitleLinks& Current();
};
