#pragma once

#include <string>

// What the title does before it loads the gameplay scene, for the tools that start a branch without
// it: reads the branch settings, selects the branch, and gives the play state a fresh record of that
// branch unless it already holds one being played: of that branch, or of a branch the game went on to
// from this one's branch end (which is then the branch selected).
struct BranchChoice {
    // False (with `error` set) when the branch settings have no such branch.
    static bool Choose(int branch, std::string& error);
};
