#pragma once

#include <optional>

#include "net/protocol/records/dbPlayerStoryRecord.h"

class Game;

// A saved game written before the server's story moved on: the device went on, and paid for the
// next branch, in a run whose saves never reached the disk (a full disk, a kill). Each save notes
// how far the server's story had unlocked as the game knew it; a server further on than that and
// than the saved branch holds a branch the saved game knows nothing of.
namespace StaleSavedGame {

// Notes the account's story record, when the game has one, in the play state about to be saved.
void Stamp(Game& game);

// The branch the server has unlocked beyond what `game` knew and plays, for the device's account;
// none when the save is not behind (or is too old to say).
std::optional<int> BranchAhead(const Game& game, int playerId, const dbPlayerStoryRecord& server);

// Behind the account's story record: the saved game moves on to that branch, paid and not started
// (so it starts from the server's favourability and wallet records), and is saved. True when it moved.
bool CatchUp();

}  // namespace StaleSavedGame
