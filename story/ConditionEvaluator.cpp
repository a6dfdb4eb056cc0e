/*
 * Trims spaces and brackets from an expression's ends and passes the rest to a caller-supplied
 * predicate, with an integer parity test alongside.
 */
#include "story/ConditionEvaluator.h"

#include "foundation/StringExtension.h"

bool ConditionEvaluator::Eval(const std::function<bool(std::string_view)>& fn, std::string_view expression) {
    const auto first = expression.find_first_not_of(kStripped);
    // Text such as "( )" has nothing left, so the predicate gets an empty view.
    if (first == std::string_view::npos) return fn(std::string_view{});
    const auto last = expression.find_last_not_of(kStripped);
    return fn(expression.substr(first, last - first + 1));
}

bool ConditionEvaluator::fn(std::string_view str) { return StringExtension::ToInt32(str, 0) % 2 == 0; }
