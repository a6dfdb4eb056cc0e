#pragma once

class TitleRequests;

// The start of a branch chosen on the branch chart, once its unlock or replay is settled: the saved
// game gets a fresh play state for the branch (its voice mode, its fork), is saved, and the branch's
// play state is asked for, whose success loads the gameplay scene.
struct BranchStart {
    // `fork` -1: a branch of the main line.
    static void Start(int branch, int fork, bool voice);
    // After a login: sends a kept branch start's requests again through `title` and starts its
    // branch on success; drops one that is too old, of another account, or whose branch the saved
    // game already plays. True when it sent.
    static bool ResumePending(TitleRequests& title);
};
