#pragma once

#include "progression/host/TitleMedia.h"
#include "progression/host/TitleMenu.h"
#include "progression/host/TitleRequests.h"

// The title scene's host as the progression's panels (the chapter list, the branch chart, the
// extras, the shop and the card draw) meet it: the sum of its roles. The title's family installs a
// finder for it; it answers none while no title scene lives, and the caller skips (and logs where
// it must) what it could not do. Main thread only.
class TitleHost : public TitleMenu, public TitleMedia, public TitleRequests {
public:
    ~TitleHost() override = default;

    // The running title's host, or none.
    static TitleHost* Get();
    static bool Install(TitleHost* (*finder)());
};
