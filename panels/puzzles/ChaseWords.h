#pragma once

#include <string>
#include <vector>

class HorizontalRunGame;

// What a person at the terminal reads of the chase, which the phone shows only as pictures: where
// the runner and the killer are, how the runner fares and what the player must do. Empty before the
// chase starts and once it has ended (the strip says those).
std::vector<std::string> ChaseWords(const HorizontalRunGame& game);
