#pragma once

#include <string>

// Moves this device to another player: the previous account's play state gives way to a fresh saved
// game and an empty checkpoint (milestones and the backup copy stay), and the profile takes the id.
// The caller logs in as that player next.
namespace AccountSwitch {

void MoveDeviceTo(int playerId);

// A typed player id: exactly 9 decimal digits.
bool IsPlayerId(const std::string& text);
// A typed transfer code: exactly 16 characters.
bool IsTransferCode(const std::string& text);

}  // namespace AccountSwitch
