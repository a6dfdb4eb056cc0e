/*
 * Collects stateless templates that slice, join, shuffle and sort lists and read or change maps.
 * The joining functions turn each element into text through TextForm, and the concepts at the top
 * choose at compile time between a flat list and a grid, and between plain and possibly absent
 * values. Slices, clones, keys and values are returned as copies, while Clean, Shuffle, SmartSort,
 * SetValue and TryDelete change their argument in place.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "foundation/TextForm.h"

namespace list_extension_detail {
// A string is itself a range of characters; this test keeps one from being taken for a row of a
// grid.
template <class T>
concept TextLike = std::is_convertible_v<const T&, std::string_view>;
template <class T>
concept Row = std::ranges::input_range<T> && !TextLike<T>;
// Matches what can be tested as a bool but is not a number, such as pointers and optionals.
// Without the arithmetic exclusion a plain 0 or false would count as absent.
template <class T>
concept Absentable = requires(const T& v) {
    static_cast<bool>(v);
}
&&!std::is_arithmetic_v<T>;
}  // namespace list_extension_detail

// Slicing and joining of arrays and lists, and small map conveniences.
struct ListExtension {
    // None when the list is empty; else the elements from `start` on (possibly none of them).
    template <class T>
    static std::optional<std::vector<T>> SubArray(std::span<const T> list, std::size_t start) {
        if (list.empty()) return std::nullopt;
        // A start past the end of a filled list gives an empty vector, which the caller can tell
        // apart from the nullopt of an empty list.
        if (start >= list.size()) return std::vector<T>{};
        return std::vector<T>(list.begin() + static_cast<std::ptrdiff_t>(start), list.end());
    }
    template <class T>
    static std::optional<std::vector<T>> SubArray(std::span<const T> list, std::size_t start,
                                                  std::size_t length) {
        if (list.empty()) return std::nullopt;
        if (start >= list.size()) return std::vector<T>{};
        // The length is cut to what remains: five elements with start 3 and length 10 give min(2,
        // 10) = 2. Subtracting is safe from wrapping because start is already known to be below
        // the size, whereas start + length could overflow.
        auto count = std::min(list.size() - start, length);
        auto first = list.begin() + static_cast<std::ptrdiff_t>(start);
        return std::vector<T>(first, first + static_cast<std::ptrdiff_t>(count));
    }
    template <class T>
    static std::optional<std::vector<T>> SubArray(const std::vector<T>& list, std::size_t start) {
        return SubArray(std::span<const T>(list), start);
    }
    template <class T>
    static std::optional<std::vector<T>> SubArray(const std::vector<T>& list, std::size_t start,
                                                  std::size_t length) {
        return SubArray(std::span<const T>(list), start, length);
    }

    // The elements' text forms joined by `separator`.
    template <std::ranges::input_range R>
    requires(!list_extension_detail::Row<std::ranges::range_value_t<R>>) static std::string
        ToCSV(const R& list, std::string_view separator) {
        std::string out;
        bool first = true;
        for (const auto& element : list) {
            // The separator goes before each element but the first, so none trails; an empty list
            // gives an empty string.
            if (!first) out += separator;
            out += TextForm(element);
            first = false;
        }
        return out;
    }
    // A grid: each row joined by `separator` and followed by a line feed.
    template <std::ranges::input_range R>
    requires list_extension_detail::Row<std::ranges::range_value_t<R>>
    static std::string ToCSV(const R& grid, std::string_view separator) {
        std::string out;
        for (const auto& row : grid) {
            // The row's elements are not rows themselves, so this picks the flat overload.
            // {{1,2},{3}} with "," becomes "1,2", line feed, "3", line feed; an empty row still
            // yields its line feed.
            out += ToCSV(row, separator);
            out += '\n';
        }
        return out;
    }

    // The text forms of an object's fields, in the order its `reflect` lists them; an absent value
    // (empty pointer or optional) is written "nil".
    template <class T>
    static std::string ToCSVByReflection(const T& obj, std::string_view separator) {
        std::string out;
        bool first = true;
        // Called by `reflect` once per listed field; the field's name is ignored, and `first`
        // carries over between calls to place the separators.
        auto field = [&](std::string_view, const auto& value) {
            if (!first) out += separator;
            first = false;
            using V = std::remove_cvref_t<decltype(value)>;
            // Text is excluded because a char pointer can also be tested as a bool, and
            // dereferencing it would write only its first character.
            if constexpr (list_extension_detail::Absentable<V> && !list_extension_detail::TextLike<V>) {
                out += value ? TextForm(*value) : std::string("nil");
            } else {
                out += TextForm(value);
            }
        };
        // The visitor only reads; `reflect` is written once for loading and reading alike.
        const_cast<T&>(obj).reflect(field);
        return out;
    }

    template <class T>
    static std::vector<T> Clone(const std::vector<T>& listToClone) {
        return listToClone;
    }

    // Removes absent elements (empty pointers or optionals), keeping the order of the others.
    template <class T>
    static void Clean(std::vector<T>& list) {
        // Elements need only a working `!`, so in a list of numbers this would remove the zeros as
        // well.
        std::erase_if(list, [](const T& element) { return !element; });
    }

    // A Fisher-Yates shuffle: each position swaps with a random one from itself to the end, which
    // makes every order equally likely given a uniform generator. A generator with a fixed seed
    // makes the result repeatable within one standard library.
    template <class T, class Generator>
    static void Shuffle(std::vector<T>& list, Generator& generator) {
        // Writing p + 1 < size rather than p < size - 1 matters for an empty list, where the
        // unsigned size - 1 would wrap to a huge number.
        for (std::size_t p = 0; p + 1 < list.size(); ++p) {
            std::uniform_int_distribution<std::size_t> pick(p, list.size() - 1);
            std::swap(list[p], list[pick(generator)]);
        }
    }
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        // Seeded from the clock on each call, so the order differs between calls and cannot be
        // reproduced; pass a generator where it must be.
        std::mt19937_64 generator(
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        Shuffle(list, generator);
    }

    // Each comparison returns <0, 0 or >0; the first that does not call two elements equal decides.
    template <class T>
    static void SmartSort(
        std::vector<T>& list, bool reverse,
        std::type_identity_t<std::span<const std::function<int(const T&, const T&)>>> comparisons) {
        // The sort is stable, so elements that every comparison calls equal keep their order, with
        // `reverse` too. Reversing flips the sign test instead of the finished list: a result of 5
        // puts a after b normally and before b in reverse.
        std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) {
            for (const auto& compare : comparisons) {
                int result = compare(a, b);
                if (result != 0) return reverse ? result > 0 : result < 0;
            }
            // Equal elements must answer false in both directions, or the ordering would be
            // invalid for the standard sort.
            return false;
        });
    }

    template <class T>
    static T GetValue(std::span<const T> list, long long index, T defaultValue) {
        // The negative check comes first, since the cast would turn -1 into a very large unsigned
        // index.
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return defaultValue;
        return list[static_cast<std::size_t>(index)];
    }
    template <class T>
    static T GetValue(const std::vector<T>& list, long long index, T defaultValue) {
        return GetValue(std::span<const T>(list), index, std::move(defaultValue));
    }

    template <class Map, class Key>
    static std::optional<typename Map::mapped_type> GetValue(const Map& dict, const Key& key) {
        // Looks up with find, so a missing key is reported as nullopt and never added to the map.
        auto found = dict.find(key);
        if (found == dict.end()) return std::nullopt;
        return found->second;
    }
    template <class Map, class Key>
    static typename Map::mapped_type GetValue(const Map& dict, const Key& key,
                                              typename Map::mapped_type defaultValue) {
        auto found = dict.find(key);
        return found == dict.end() ? defaultValue : found->second;
    }
    template <class Map, class Key, class Value>
    static void SetValue(Map& dict, const Key& key, Value&& val) {
        // Overwrites the value of an existing key; an InsertionOrderedMap then keeps that key's
        // place.
        dict.insert_or_assign(key, std::forward<Value>(val));
    }
    template <class Map, class Key>
    static bool TryDelete(Map& dict, const Key& key) {
        // Relies on erase by key returning the number removed, so true means the key was present.
        return dict.erase(key) > 0;
    }
    // Keys and Values both walk the map in its own iteration order, so on an unchanged map index i
    // of one matches index i of the other.
    template <class Map>
    static std::vector<typename Map::key_type> Keys(const Map& dict) {
        std::vector<typename Map::key_type> keys;
        for (const auto& entry : dict) keys.push_back(entry.first);
        return keys;
    }
    template <class Map>
    static std::vector<typename Map::mapped_type> Values(const Map& dict) {
        std::vector<typename Map::mapped_type> values;
        for (const auto& entry : dict) values.push_back(entry.second);
        return values;
    }
};
