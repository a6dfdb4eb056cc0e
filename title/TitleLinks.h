#pragma once

#include <array>
#include <string>

// The title's outside links, read from <resource root>/settings/title_links.json on first use.
struct TitleLinks {
    std::string fbLink;     // the series' page on a social network
    std::string lineLink;   // the invitation to the series' group on a chat service
    std::string fbAppLink;  // the same page in the social network's app
    std::string makerLink;  // the maker's web page, which a share posts
    // What banner types 1 to 5 open: store pages of other games (2: of the same series), another
    // product's social page, a partner's game.
    std::array<std::string, 5> bannerLinks;
    std::string supportEmail;  // the customer-service panel's mail address

    static const TitleLinks& Current();
};
