#pragma once

#include "engine/terminal/ScreenReading.h"

// What a person at the terminal is told of the game's screen beyond its texts and controls: the
// chapter's flashlight in the dark (the light to drag, where it shines and what it lights) and a
// chase under way (where the runner and the killer are, what to do).
engine::terminal::ScreenNotes GameScreenNotes();
