#pragma once

namespace support {

// Puts every piece of process-wide state the game and the engine keep back to its start values: the
// shared game state and saved-game store, the scene hosts, the links and seams between subsystems,
// the platform service doubles and the engine's kept records. Every fixture starts and ends with it,
// so tests pass in one process in any order.
void ResetSharedState();

// The run's rewarded-video wrapper, kept across scene loads and listening to the video service of its
// run, goes (switched off at once): the next scene's wrapper serves the next run. Part of the reset;
// a test that ends a process while a video plays calls it before the new run starts.
void DropTheRunsVideoWrapper();

}  // namespace support
