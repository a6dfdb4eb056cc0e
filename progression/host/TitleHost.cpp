/*
 * Stores one finder and calls it on each Get, keeping no host pointer.
 */
#include "progression/host/TitleHost.h"

namespace {
TitleHost* (*installed)() = nullptr;
}

TitleHost* TitleHost::Get() { return installed ? installed() : nullptr; }

bool TitleHost::Install(TitleHost* (*finder)()) {
    installed = finder;
    return true;
}
