/*
 * Turns per-frame screen readings into printed text, holding a change back until it settles. Frame
 * renders a reading and compares it with the printed and the pending text; Print, reached from
 * Frame or Flush, writes it out wrapped and stores its objects in numbered_. Numbered looks typed
 * numbers up in that list and KeepNumbers orders the next reading by it, so a number keeps its
 * meaning until the next print.
 */
#include "engine/terminal/TextDisplay.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/terminal/TextWidth.h"

namespace engine::terminal {
namespace {

constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kPlain = "\x1b[0m";

// The views point into `text`, which must outlive them. A final newline adds no empty line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// True when `now` is `before` with one line longer by what it had (a line typing out).
bool Grows(std::string_view before, std::string_view now) {
    const auto a = Lines(before), b = Lines(now);
    // An added or removed line is a change, not growth; so is the first change after a print, when
    // `before` is empty.
    if (a.size() != b.size() || before == now) return false;
    int grown = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (!b[i].starts_with(a[i])) return false;
        ++grown;
    }
    return grown == 1;
}

}  // namespace

TextDisplay::TextDisplay(std::ostream& out, Options options) : out_(out), options_(std::move(options)) {}

std::string TextDisplay::Render(const ScreenReading& reading) {
    std::ostringstream text;
    text << "== " << reading.scene << " ==\n";
    const std::string* panel = nullptr;
    for (const auto& line : reading.lines) {
        // Compared with the previous line only, so a panel that comes back later gets its heading
        // again.
        if (!panel || *panel != line.panel) text << "-- " << line.panel << " --\n";
        panel = &line.panel;
        if (!line.text.empty()) text << "  " << line.text << "\n";
    }
    if (!reading.reachable.empty()) text << "-- taps --\n";
    for (std::size_t i = 0; i < reading.reachable.size(); ++i) {
        const Reachable& r = reading.reachable[i];
        text << "  " << i + 1 << ") " << r.label << (r.drags ? " (drag)" : "") << "\n";
    }
    return text.str();
}

void TextDisplay::KeepNumbers(ScreenReading& reading) const {
    if (reading.reachable.size() != numbered_.size()) return;
    std::vector<Reachable> kept;
    for (const Reachable& old : numbered_) {
        // Matched by target alone; label, spot and drag flag come from the new reading. As Frame
        // does this before rendering, a mere reordering of the same objects prints nothing.
        const auto same = std::find_if(reading.reachable.begin(), reading.reachable.end(),
                                       [&](const Reachable& r) { return r.target == old.target; });
        if (same == reading.reachable.end()) return;
        kept.push_back(*same);
    }
    reading.reachable = std::move(kept);
}

void TextDisplay::Frame(ScreenReading reading) {
    KeepNumbers(reading);
    std::string rendered = Render(reading);
    // A change that reverts before it was printed is dropped, and both counts start over.
    if (rendered == printed_) {
        pending_.clear();
        steady_ = changing_ = 0;
        return;
    }
    // A line still typing out (a letter every few frames) is waited for however long it takes;
    // other change prints at last.
    if (rendered != pending_ && !Grows(pending_, rendered)) ++changing_;
    // With settleFrames at 6, a new text gives 0 and its fifth repeat 5, so it prints on its sixth
    // frame. Still frames leave changing_ as it is, so a screen that stops and starts still
    // reaches longestFrames.
    steady_ = rendered == pending_ ? steady_ + 1 : 0;
    pending_ = std::move(rendered);
    if (steady_ + 1 >= options_.settleFrames || changing_ >= options_.longestFrames)
        Print(reading);
    else
        pendingReading_ = std::move(reading);
}

void TextDisplay::Flush() {
    if (!pending_.empty()) Print(pendingReading_);
}

void TextDisplay::Print(const ScreenReading& reading) {
    printed_ = Render(reading);
    ++prints_;
    pending_.clear();
    steady_ = changing_ = 0;
    numbered_ = reading.reachable;
    const int columns = options_.columns ? options_.columns() : 80;
    const std::string_view bold = options_.terminal ? kBold : "";
    const std::string_view plain = options_.terminal ? kPlain : "";
    std::istringstream lines(printed_);
    std::string line;
    out_ << "\n";
    while (std::getline(lines, line)) {
        const bool heading = line.starts_with("==") || line.starts_with("--");
        // Continued lines keep the indent of the line they wrap.
        const std::size_t indent =
            line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' ');
        // For "  3) Door" the indent is 2 and the lead 6, so at 80 columns the pieces wrap to 74.
        const std::string lead(indent + (line.find(") ") != std::string::npos && indent > 0 ? 4 : 0), ' ');
        bool first = true;
        for (const std::string& piece : Wrap(line.substr(indent), columns - static_cast<int>(lead.size()))) {
            out_ << (first ? std::string(indent, ' ') : lead);
            if (heading)
                out_ << bold << piece << plain;
            else
                out_ << piece;
            out_ << "\n";
            first = false;
        }
    }
    Prompt();
}

void TextDisplay::Say(std::string_view message) {
    // Counted like a screen, so callers comparing prints() notice messages too; the pending screen
    // is untouched.
    ++prints_;
    out_ << "(" << message << ")\n";
    Prompt();
}

void TextDisplay::Prompt() {
    if (options_.terminal) out_ << "> ";
    out_.flush();
}

const Reachable* TextDisplay::Numbered(int number) const {
    if (number < 1 || number > static_cast<int>(numbered_.size())) return nullptr;
    const Reachable& r = numbered_[static_cast<std::size_t>(number) - 1];
    // Checked again at lookup, since the object may have gone or been hidden after the print. The
    // pointer is into numbered_ and holds only until the next Print.
    return r.target && r.spot && r.target->activeInHierarchy() ? &r : nullptr;
}

}  // namespace engine::terminal
