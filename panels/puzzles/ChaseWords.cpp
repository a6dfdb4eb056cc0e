/*
 * Turns the state of the chase into two lines of text: the gap to the catch mark, then the
 * runner's state with its stamina times 100, so 0.45 reads 45. An absent, dead or hidden runner
 * gives no lines.
 */
#include "panels/puzzles/ChaseWords.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "foundation/Common_Valuable.h"
#include "panels/puzzles/HorizontalRunGame.h"

std::vector<std::string> ChaseWords(const HorizontalRunGame& game) {
    const HorizontalRunner* runner = game.runner.get();
    if (!runner || !runner->alive || !runner->gameObject()->activeInHierarchy()) return {};
    // The gap to the catch mark, where the killer has the runner, in whole scene units.
    const float gap = runner->caughtPoint
                          ? runner->transform()->position().x - runner->caughtPoint->transform()->position().x
                          : 0;
    // A runner behind the mark reads 0, and a gap of 3.6 reads 4.
    const int metres = std::max(0, static_cast<int>(std::lround(gap)));
    // Exhaustion is tested first and so wins over isRun.
    const char* state = runner->exhaused ? "ScreenNote_ChaseExhausted"
                        : runner->isRun  ? "ScreenNote_ChaseRunning"
                                         : "ScreenNote_ChaseStanding";
    return {Common_Valuable::GetTextByKeyWithNumber("ScreenNote_ChaseGap", metres),
            Common_Valuable::GetTextByKeyWithNumber(state, std::lround(runner->stamina * 100))};
}
