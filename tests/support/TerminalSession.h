#pragma once

// A program run on a pseudo-terminal, as a person at a terminal runs it: what it prints is read as it
// comes, lines are typed into it. Waits are bounded by a generous timeout on real I/O; nothing is
// asserted on how long anything took.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace scenario {

// The last whole screen in `printed`: from its "== scene ==" heading to the prompt.
inline std::optional<std::string> LastScreen(const std::string& printed) {
    const auto prompt = printed.rfind("\n> ");
    if (prompt == std::string::npos) return std::nullopt;
    const auto heading = printed.rfind("== ", prompt);
    if (heading == std::string::npos) return std::nullopt;
    return printed.substr(heading, prompt - heading);
}

class TerminalSession {
public:
    // Starts `argv` on a new terminal `columns` wide.
    TerminalSession(const std::vector<std::string>& argv, int columns) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = 50;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    ~TerminalSession() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool started() const { return pid_ > 0 && master_ >= 0; }

    void Type(const std::string& line) {
        const std::string text = line + "\n";
        if (write(master_, text.data(), text.size()) < 0) {
        }
    }

    // Everything printed so far, escape codes and carriage returns left out.
    const std::string& output() const { return plain_; }

    // Reads until `done` holds for what was printed after `from`, or `seconds` pass; false then.
    template <class Done>
    bool WaitFor(Done done, std::size_t from, double seconds = 60) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done(plain_.substr(std::min(from, plain_.size())))) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
        }
        return true;
    }

    // Waits for the program to end by itself; its exit status, or none when it did not end in time.
    std::optional<int> WaitExit(double seconds = 60) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!exited_ && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                while (ReadSome(0)) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ReadSome(100);
        }
        return std::nullopt;
    }

private:
    // One read of what arrived within `ms` (escape codes and carriage returns dropped); false at the
    // end of output or when nothing came.
    bool ReadSome(int ms) {
        pollfd ready{master_, POLLIN, 0};
        if (poll(&ready, 1, ms) <= 0) return false;
        char chunk[4096];
        const ssize_t got = read(master_, chunk, sizeof chunk);
        if (got <= 0) return false;
        for (ssize_t i = 0; i < got; ++i) {
            const char c = chunk[i];
            if (inEscape_) {
                inEscape_ = !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
            } else if (c == '\x1b') {
                inEscape_ = true;
            } else if (c != '\r') {
                plain_ += c;
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    bool exited_ = false;
    bool inEscape_ = false;
    std::string plain_;
};

}  // namespace scenario
