#pragma once

#include "engine/Object.h"

// Counts a running routine of a panel in one of its members for as long as the routine's frame
// lives, so a routine ended by the panel's deactivation is no longer counted.
template <class Panel>
class CutsceneCounter {
public:
    CutsceneCounter(Panel* panel, int Panel::*counter) : panel_(panel), counter_(counter) {
        ++(panel->*counter_);
    }
    ~CutsceneCounter() {
        if (panel_) --(panel_.get()->*counter_);
    }
    CutsceneCounter(const CutsceneCounter&) = delete;
    CutsceneCounter& operator=(const CutsceneCounter&) = delete;

private:
    engine::Ref<Panel> panel_;
    int Panel::*counter_;
};
