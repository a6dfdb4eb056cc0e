/*
 * Holds the running game, none at start, and logs each default-constructed Game.
 */
#include "foundation/Game.h"

#include "foundation/AltDebug.h"

std::optional<Game> Game::current;

Game::Game() { AltDebug::Debug::Log("newgame"); }
