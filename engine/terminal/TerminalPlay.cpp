#include "engine/terminal/TerminalPlay.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include "engine/Application.h"
#include "engine/terminal/LineInput.h"
#include "engine/terminal/ScreenReading.h"
#include "engine/terminal/TextDisplay.h"
#include "engine/terminal/TouchSource.h"
#include "engine/terminal/TypedCommand.h"

namespace engine::terminal {
namespace {

// Hands one typed line to the finger or the back key; false when it asks to put the game away.
bool Obey(const TypedCommand& command, TextDisplay& display, TouchSource& touch, int holdFrames) {
    using Kind = TypedCommand::Kind;
    auto reach = [&](int number) -> const Reachable* {
        const Reachable* r = display.Numbered(number);
        if (!r) display.Say(std::to_string(number) + " is not on the screen");
        return r;
    };
    switch (command.kind) {
        case Kind::Quit: return false;
        case Kind::Back: touch.Back(); break;
        case Kind::Tap:
            if (const Reachable* r = reach(command.first)) touch.Tap(PressPoint(*r->spot));
            break;
        case Kind::Hold:
            if (const Reachable* r = reach(command.first)) touch.Hold(PressPoint(*r->spot), holdFrames);
            break;
        case Kind::Drag: {
            const Reachable* from = reach(command.first);
            const Reachable* to = from ? reach(command.second) : nullptr;
            if (from && to) touch.Drag(PressPoint(*from->spot), PressPoint(*to->spot));
            break;
        }
        case Kind::Empty: display.Say("nothing typed; " + std::string(kTypingHelp)); break;
        case Kind::Unknown: display.Say(std::string(kTypingHelp)); break;
    }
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
    for (;;) {
        while (auto line = input.Next()) {
            if (!Obey(ParseTyped(*line), display, touch, holdFrames)) return "q typed";
        }
        if (input.ended()) {
            screen << "(end of input)\n";
            return "the end of input";
        }
        touch.Frame();
        stepFrame();
        if (Application::quitRequested()) return "the game quit";
        if (stopRequested && stopRequested()) return "asked to stop";
        display.Frame(ReadScreen());
        // Real time: a frame late goes on at once, but no more than one frame's lag is made up.
        next += frame;
        const auto now = Clock::now();
        if (next < now - frame) next = now;
        std::this_thread::sleep_until(next);
    }
}

}  // namespace engine::terminal
