#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace engine {

class Behaviour;

// A member function reachable by name (Invoke, SendMessage). Takes no argument, or one argument
// of type `argType` passed type-erased.
struct BoundMethod {
    const std::type_info* argType = nullptr;  // null: takes no argument
    std::function<void(Behaviour&, const void*)> call;
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using MethodTable = std::unordered_map<std::string, BoundMethod, StringHash, std::equal_to<>>;

// Handed to Behaviour::bindMethods once per class:
//   void bindMethods(engine::MethodBinder& m) override {
//       Base::bindMethods(m);
//       m("Tick", &Countdown::Tick);
//       m("OnHit", &Countdown::OnHit);   // void OnHit(int)
//   }
class MethodBinder {
public:
    explicit MethodBinder(MethodTable& table) : table_(table) {}

    template <class C>
    void operator()(std::string_view name, void (C::*method)()) {
        table_[std::string(name)] = {
            nullptr, [method](Behaviour& self, const void*) { (static_cast<C&>(self).*method)(); }};
    }

    template <class C, class A>
    void operator()(std::string_view name, void (C::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        table_[std::string(name)] = {&typeid(Arg), [method](Behaviour& self, const void* arg) {
                                         (static_cast<C&>(self).*method)(*static_cast<const Arg*>(arg));
                                     }};
    }

private:
    MethodTable& table_;
};

}  // namespace engine
