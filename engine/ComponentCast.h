#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/Component.h"

namespace engine {

namespace detail {
// Per component class (by kind): where a T sits in its objects, learned by one dynamic_cast.
inline constexpr std::ptrdiff_t kNotLearned = std::numeric_limits<std::ptrdiff_t>::min();
inline constexpr std::ptrdiff_t kNotA = std::numeric_limits<std::ptrdiff_t>::max();
}  // namespace detail

// `c` as a T, or null: dynamic_cast's answer, asked once per component class and then read from a
// table by the class's kind. Objects of one class hold a T at the same offset, or none. For the
// main thread, as the rest of the object tree.
template <class T>
T* component_cast(Component* c) {
    using Plain = std::remove_cv_t<T>;
    if (!c) return nullptr;
    if constexpr (std::is_base_of_v<Plain, Component>) {
        return c;
    } else {
        static std::vector<std::ptrdiff_t> offsets;  // by kind
        const std::uint32_t kind = c->kind();
        if (kind >= offsets.size()) offsets.resize(kind + 1, detail::kNotLearned);
        std::ptrdiff_t& offset = offsets[kind];
        char* base = reinterpret_cast<char*>(c);
        if (offset == detail::kNotLearned) {
            Plain* found = dynamic_cast<Plain*>(c);
            offset = found ? reinterpret_cast<char*>(found) - base : detail::kNotA;
            return found;
        }
        return offset == detail::kNotA ? nullptr : reinterpret_cast<Plain*>(base + offset);
    }
}

template <class T>
const T* component_cast(const Component* c) {
    return component_cast<T>(const_cast<Component*>(c));
}

}  // namespace engine
