/*
 * Defines the single storage for the loaded profile, empty at start.
 */
#include "foundation/LocalPlayerData.h"

std::optional<LocalPlayerData> LocalPlayerData::personalData;
