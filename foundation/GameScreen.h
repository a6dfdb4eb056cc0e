#pragma once

#include "engine/render/Screen.h"

// The screen the game is made for and runs at: a phone held sideways. The gameplay scene is laid
// out for it; the title's portrait layout scales onto it through its canvas scaler.
inline constexpr int GameScreenWidth = 1920;
inline constexpr int GameScreenHeight = 1080;

inline void UseGameScreen() { engine::Screen::setResolution(GameScreenWidth, GameScreenHeight); }
