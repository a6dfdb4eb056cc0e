#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

// What the stepping driver tells the families' solvers and taps: the families it plays to lose on
// purpose (each once: a revived game then wins them), and its transcript. Set for the length of one
// driver step; outside a step every family plays to win and nothing is written.
struct SolverContext {
    using Families = std::set<std::string, std::less<>>;

    // True when the driver plays `family` ("qte", "chase") to lose.
    static bool Loses(std::string_view family);
    // `family` was lost as the rule wanted: from now on it is played to win.
    static void Lost(std::string_view family);
    // A line of the transcript ("  " and the line).
    static void Say(std::string_view line);
    // Takes bag item `id` in hand through the bag, as the player does; false when it cannot.
    static bool Hold(int id);
    // True within a driver step, whose bag the hold goes through.
    static bool CanHold();

    class Scope {
    public:
        Scope(Families& losing, std::function<void(std::string_view)> say, std::function<bool(int)> hold);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::function<void(std::string_view)> say_;
        std::function<bool(int)> hold_;
        Families* outerLosing_;
        std::function<void(std::string_view)>* outerSay_;
        std::function<bool(int)>* outerHold_;
    };
};
