#pragma once

#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

// What the autoplay driver does with a panel, looked up by the panel's own type. Filled once while
// the program starts, by the families' registrations; read-only afterwards.
template <class Panel, class Action>
struct PanelTypeTable {
    static bool Add(std::type_index type, Action action) {
        Table()[type] = std::move(action);
        return true;
    }
    static const Action* For(const Panel& panel) {
        const auto found = Table().find(std::type_index(typeid(panel)));
        return found == Table().end() ? nullptr : &found->second;
    }

private:
    static std::unordered_map<std::type_index, Action>& Table() {
        static std::unordered_map<std::type_index, Action> table;
        return table;
    }
};
