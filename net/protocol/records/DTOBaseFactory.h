#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Helpers over a net-string record type T (default-constructible, with SetFromNetString and
// ToNetString); nothing in the game uses them.
template <class T>
struct DTOBaseFactory {
    // A new record filled from `str`; kept even when the filling stops partway.
    static T Parse(std::string_view str) {
        T record{};
        record.SetFromNetString(str);
        return record;
    }

    // Each piece of `str` between separators `S1` parsed; empty pieces give no record. None when
    // any piece throws.
    static std::optional<std::vector<T>> ParseList(std::string_view str, std::string_view S1) {
        std::vector<T> list;
        try {
            std::size_t at = 0;
            while (at <= str.size()) {
                const std::size_t end = S1.empty() ? std::string_view::npos : str.find(S1, at);
                const std::string_view piece = str.substr(at, end == std::string_view::npos ? end : end - at);
                if (!piece.empty()) list.push_back(Parse(piece));
                if (end == std::string_view::npos) break;
                at = end + S1.size();
            }
        } catch (...) {
            return std::nullopt;
        }
        return list;
    }

    static std::string ToNetString(const std::vector<T>& list, std::string_view S1) {
        std::string out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i) out += S1;
            out += list[i].ToNetString();
        }
        return out;
    }
};
