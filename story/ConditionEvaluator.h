#pragma once

#include <functional>
#include <string_view>

// A condition check that nothing in the game calls.
struct ConditionEvaluator {
    // The characters stripped from both ends of an expression.
    static constexpr std::string_view kStripped = " ()[]";

    // `fn` applied to `expression` without the stripped characters at its ends.
    static bool Eval(const std::function<bool(std::string_view)>& fn, std::string_view expression);
    // True when the text, read leniently as an integer (0 when not a number), is even.
    static bool fn(std::string_view str);
};
