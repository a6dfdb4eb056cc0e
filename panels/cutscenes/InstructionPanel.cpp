/*
 * Fills a page of texts from their keys in Init; playing the panel shows nothing new.
 */
#include "panels/cutscenes/InstructionPanel.h"

#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"

void InstructionPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("titleKey", titleKey);
    r("textKey", textKey);
    r("instructionTitle", instructionTitle);
    r("instructions", instructions);
}

void InstructionPanel::Init() {
    if (instructionTitle) instructionTitle->text = Common_Valuable::GetTextByKey(titleKey);
    // Stops at the shorter list, so surplus keys are ignored and surplus texts stay untouched.
    for (std::size_t i = 0; i < textKey.size() && i < instructions.size(); ++i)
        if (instructions[i]) instructions[i]->text = Common_Valuable::GetTextByKey(textKey[i]);
}

engine::Routine InstructionPanel::PlayFull() {
    // Later plays leave the counter at 2.
    if (animationPart == 1) animationPart = 2;
    co_return;
}

std::vector<std::string> InstructionPanel::AuthoringProblems() const {
    std::vector<std::string> problems;
    // Only surplus keys are a problem: three keys for two texts would lose the last line, while
    // two keys for three texts is allowed.
    if (textKey.size() > instructions.size())
        problems.push_back("textKey holds " + std::to_string(textKey.size()) + " keys for " +
                           std::to_string(instructions.size()) + " instructions");
    for (std::size_t i = 0; i < instructions.size() && i < textKey.size(); ++i)
        if (!instructions[i]) problems.push_back("instructions[" + std::to_string(i) + "] names no text");
    return problems;
}
