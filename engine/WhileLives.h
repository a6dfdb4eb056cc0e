#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/Object.h"

namespace engine {

// A callback that calls `call` on `host` (as std::invoke(call, host, args...)) while `life` lives and
// does nothing once it is gone: the form of a reply, retry or button action that may come after its
// scene left. `life` is the object whose end ends the callback; `host` lives at least as long (it is
// `life` itself, or a part of it). It watches the life token the object owns, so nothing needs to
// unregister; callbacks run on the main thread, where objects are destroyed.
template <class Host, class Call>
auto WhileLives(const Object& life, Host& host, Call call) {
    return [token = life.lifeToken(), host = &host, call = std::move(call)]<class... Args>(Args&&... args)
               -> void requires std::invocable<const Call&, Host&, Args...> {
        if (!token.expired()) std::invoke(call, *host, std::forward<Args>(args)...);
    };
}

// The usual case: the host is the object whose life counts.
template <class Host, class Call>
requires std::is_base_of_v<Object, Host>
auto WhileLives(Host& host, Call call) { return WhileLives(host, host, std::move(call)); }

}  // namespace engine
