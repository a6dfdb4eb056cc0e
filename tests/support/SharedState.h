#pragma once

namespace support {

// Puts every piece of process-wide state the game and the engine keep back to its start values: the
// shared game state and saved-game store, the scene hosts, the links and seams between subsystems,
// the platform service doubles and the engine's kept records. Every fixture starts and ends with it,
// so tests pass in one process in any order.
void ResetSharedState();

}  // namespace support
