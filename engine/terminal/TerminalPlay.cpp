#include "engine/terminal/TerminalPlay.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include "engine/Application.h"
#include "engine/terminal/Gesture.h"
#include "engine/terminal/LineInput.h"
#include "engine/terminal/PacedClock.h"
#include "engine/terminal/ScreenReading.h"
#include "engine/terminal/TextDisplay.h"
#include "engine/terminal/TouchSource.h"
#include "engine/terminal/TypedCommand.h"

namespace engine::terminal {
namespace {

// Hands one typed line to the finger, the keyboard or the back key; false when it asks to put the
// game away.
bool Obey(const TypedCommand& command, TextDisplay& display, TouchSource& touch, int holdFrames, bool paced) {
    using Kind = TypedCommand::Kind;
    auto reach = [&](int number) -> const Reachable* {
        const Reachable* r = display.Numbered(number);
        if (!r) display.Say(std::to_string(number) + " is not on the screen");
        return r;
    };
    switch (command.kind) {
        case Kind::Quit: return false;
        case Kind::Back: touch.Back(); return true;
        case Kind::Empty:
            // A paced game's clock runs on for an empty line; in real time it runs anyway.
            if (!paced) display.Say("nothing typed; " + std::string(kTypingHelp));
            return true;
        case Kind::Wait:
            // Paced, the clock runs the wait; in real time the game runs on anyway.
            if (!paced) display.Say("the game runs on by itself");
            return true;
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

// The screen without its fill bars and figures: a timed bar filling up or a countdown ticking does
// not keep a paced game running.
std::string WithoutBarsOrFigures(const ScreenReading& reading) {
    std::string text = TextDisplay::Render(reading);
    for (auto at = text.find(" ["); at != std::string::npos; at = text.find(" [", at + 1)) {
        const auto end = text.find(']', at);
        if (end != std::string::npos && end - at == 12 && text.find_first_not_of("#-", at + 2) == end)
            text.erase(at, end - at + 1);
    }
    std::erase_if(text, [](char c) { return c >= '0' && c <= '9'; });
    return text;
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
    const auto framesOf = [this](float seconds) {
        return std::max(1, static_cast<int>(std::lround(seconds * static_cast<float>(fps))));
    };
    PacedClock clock({framesOf(stillSeconds), framesOf(longestSeconds)});
    int lastPrints = display.prints();
    auto obey = [&](const std::string& line) {
        const TypedCommand command = ParseTyped(line);
        clock.Taken(command.seconds > 0 ? framesOf(command.seconds) : 0);
        if (!Obey(command, display, touch, holdFrames, paced)) return false;
        if (touch.busy()) watch = {true, 0, display.prints()};
        return true;
    };
    for (;;) {
        if (!paced) {
            while (auto line = input.Next())
                if (!obey(*line)) return "q typed";
        } else if (!touch.busy() && clock.Ready() && (!watch.on || clock.Timed()) &&
                   !(waitingOutside && waitingOutside())) {
            // A line's own wait is over: what its gesture did or not is for the person to see, and
            // the screen as it stands, which the next line's numbers mean.
            watch.on = false;
            display.Flush();
            while (!input.Wait(100))
                if (stopRequested && stopRequested()) return "asked to stop";
            if (auto line = input.Next(); line && !obey(*line)) return "q typed";
        }
        if (input.ended()) {
            screen << "(end of input)\n";
            return "the end of input";
        }
        touch.Frame();
        stepFrame();
        if (Application::quitRequested()) return "the game quit";
        if (stopRequested && stopRequested()) return "asked to stop";
        ScreenReading reading = ReadScreen(nameOf, panelNameOf, notesOf);
        std::string stillPart = paced ? WithoutBarsOrFigures(reading) : std::string();
        display.Frame(std::move(reading));
        if (news)
            for (const std::string& line : news()) display.Say(line);
        // A gesture whose screen stays as it was for a while is told so: it reached nothing that moves.
        if (watch.on && !touch.busy() && ++watch.quiet >= 2 * options.settleFrames) {
            if (display.prints() == watch.prints && !display.changing()) display.Say("that changed nothing");
            watch.on = false;
        }
        if (paced) clock.Frame(stillPart, display.prints() != lastPrints);
        lastPrints = display.prints();
        if (paced) continue;
        // Real time: a frame late goes on at once, but no more than one frame's lag is made up.
        next += frame;
        const auto now = Clock::now();
        if (next < now - frame) next = now;
        std::this_thread::sleep_until(next);
    }
}

}  // namespace engine::terminal
