#include "engine/terminal/TerminalPlay.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include "engine/Application.h"
#include "engine/terminal/Gesture.h"
#include "engine/terminal/LineInput.h"
#include "engine/terminal/ScreenReading.h"
#include "engine/terminal/TextDisplay.h"
#include "engine/terminal/TouchSource.h"
#include "engine/terminal/TypedCommand.h"

namespace engine::terminal {
namespace {

// Hands one typed line to the finger, the keyboard or the back key; false when it asks to put the
// game away.
bool Obey(const TypedCommand& command, TextDisplay& display, TouchSource& touch, int holdFrames) {
    using Kind = TypedCommand::Kind;
    auto reach = [&](int number) -> const Reachable* {
        const Reachable* r = display.Numbered(number);
        if (!r) display.Say(std::to_string(number) + " is not on the screen");
        return r;
    };
    switch (command.kind) {
        case Kind::Quit: return false;
        case Kind::Back: touch.Back(); return true;
        case Kind::Empty: display.Say("nothing typed; " + std::string(kTypingHelp)); return true;
        case Kind::Unknown: display.Say(std::string(kTypingHelp)); return true;
        default: break;
    }
    const Reachable* first = reach(command.first);
    const Reachable* second = first && command.kind == Kind::Drag ? reach(command.second) : nullptr;
    if (!first || (command.kind == Kind::Drag && !second)) return true;
    const std::string refused =
        Gesture(command, first->spot.get(), second ? second->spot.get() : nullptr, touch, holdFrames);
    if (!refused.empty()) display.Say(std::to_string(command.first) + ": " + refused);
    return true;
}

}  // namespace

std::string TerminalPlay::Run() {
    std::ostream& screen = out ? *out : std::cout;
    TextDisplay::Options options;
    options.terminal = IsTerminal(outputFd);
    const int output = outputFd;
    options.columns = [output] { return Columns(output); };
    // Half a second still: a line typed out letter by letter prints once, whole.
    options.settleFrames = std::max(2, fps / 2);
    options.longestFrames = std::max(options.settleFrames, 4 * fps);
    TextDisplay display(screen, options);
    LineInput input(inputFd);
    TouchSource touch;
    const int holdFrames = std::max(1, static_cast<int>(std::lround(holdSeconds * static_cast<float>(fps))));
    screen << "(" << kTypingHelp << ")\n";

    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    auto next = Clock::now();
    struct {
        bool on = false;
        int quiet = 0;
        int prints = 0;
    } watch;
    for (;;) {
        while (auto line = input.Next()) {
            const TypedCommand command = ParseTyped(*line);
            if (!Obey(command, display, touch, holdFrames)) return "q typed";
            if (touch.busy()) watch = {true, 0, display.prints()};
        }
        if (input.ended()) {
            screen << "(end of input)\n";
            return "the end of input";
        }
        touch.Frame();
        stepFrame();
        if (Application::quitRequested()) return "the game quit";
        if (stopRequested && stopRequested()) return "asked to stop";
        display.Frame(ReadScreen(nameOf));
        if (news)
            for (const std::string& line : news()) display.Say(line);
        // A gesture whose screen stays as it was for a while is told so: it reached nothing that moves.
        if (watch.on && !touch.busy() && ++watch.quiet >= 2 * options.settleFrames) {
            if (display.prints() == watch.prints && !display.changing()) display.Say("that changed nothing");
            watch.on = false;
        }
        // Real time: a frame late goes on at once, but no more than one frame's lag is made up.
        next += frame;
        const auto now = Clock::now();
        if (next < now - frame) next = now;
        std::this_thread::sleep_until(next);
    }
}

}  // namespace engine::terminal
