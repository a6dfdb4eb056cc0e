#pragma once

#include <string>
#include <vector>

class Flashlight;

// What a person at the terminal reads of the light in the dark, which the phone shows only as light:
// how to move it, where a finger last shone it and what it falls on. Empty while the light is off.
std::vector<std::string> FlashlightWords(const Flashlight& light);
