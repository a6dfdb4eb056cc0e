#pragma once

#include <concepts>
#include <functional>
#include <memory>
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
class HostBound {
public:
    HostBound(const Object& life, Host& host, Call call)
        : token_(life.lifeToken()), host_(&host), call_(std::move(call)) {}

    template <class... Args>
    requires std::invocable<const Call&, Host&, Args...>
    void operator()(Args&&... args) const {
        if (!token_.expired()) std::invoke(call_, *host_, std::forward<Args>(args)...);
    }

private:
    std::weak_ptr<const void> token_;
    Host* host_;
    Call call_;
};

template <class Host, class Call>
auto WhileLives(const Object& life, Host& host, Call call) {
    return HostBound<Host, Call>(life, host, std::move(call));
}

// The usual case: the host is the object whose life counts.
template <class Host, class Call>
requires std::is_base_of_v<Object, Host>
auto WhileLives(Host& host, Call call) { return WhileLives(host, host, std::move(call)); }

}  // namespace engine
