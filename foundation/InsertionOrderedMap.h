/*
 * Keeps key/value pairs in one vector, so walking the map follows first insertion and a lookup is
 * a linear scan by key equality. All insertion goes through operator[], which appends only when
 * the scan finds no match, and that keeps keys unique. Adding or erasing an entry can move the
 * others, so iterators and references taken earlier must not be used afterwards.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

// A small map that walks its entries in the order they were first inserted (the server's order).
template <class Key, class Value>
class InsertionOrderedMap {
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<Key, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    InsertionOrderedMap() = default;
    // A repeated key keeps its first place but takes its last value: {a,1}, {b,2}, {a,3} gives
    // a=3, b=2.
    InsertionOrderedMap(std::initializer_list<value_type> entries) {
        for (const auto& [key, value] : entries) insert_or_assign(key, value);
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    iterator find(const Key& key) {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&](const value_type& e) { return e.first == key; });
    }
    const_iterator find(const Key& key) const {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&](const value_type& e) { return e.first == key; });
    }
    bool contains(const Key& key) const { return find(key) != end(); }

    // A new key goes to the end; an existing key keeps its place.
    Value& operator[](const Key& key) {
        auto found = find(key);
        if (found != end()) return found->second;
        // Value must be default-constructible, because a missing key is stored with an empty value
        // before the caller assigns to it.
        entries_.emplace_back(key, Value{});
        return entries_.back().second;
    }
    void insert_or_assign(const Key& key, Value value) { (*this)[key] = std::move(value); }
    const Value& at(const Key& key) const {
        auto found = find(key);
        if (found == end()) throw std::out_of_range("no such key");
        return found->second;
    }
    std::size_t erase(const Key& key) {
        auto found = find(key);
        if (found == end()) return 0;
        // Later entries shift down and keep their order; inserting the erased key again puts it at
        // the end.
        entries_.erase(found);
        return 1;
    }

    // Compares the vectors, so two maps with equal entries in a different order are unequal.
    friend bool operator==(const InsertionOrderedMap&, const InsertionOrderedMap&) = default;

private:
    std::vector<value_type> entries_;
};
