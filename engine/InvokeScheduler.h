#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Behaviour;

// Delayed and repeated calls of bound methods by name, on scaled game time. A call ends with the
// behaviour that asked for it (destroyed), or by CancelInvoke; it keeps running while the object is
// inactive or the behaviour disabled.
class InvokeScheduler {
public:
    void add(Behaviour& owner, std::string_view method, double at, double repeatRate);
    void cancel(const Behaviour& owner, std::string_view method);  // empty method: every call
    bool isInvoking(const Behaviour& owner, std::string_view method) const;
    // Runs every call due by `now`, in due order; a repeating call may run several times.
    void run(double now);
    void forget(const Behaviour& owner);
    std::size_t count() const;

private:
    struct Entry {
        Behaviour* owner;
        Ref<Behaviour> ownerRef;
        std::string method;
        double at;
        double repeatRate;  // <= 0: once
        std::uint64_t seq;
        bool cancelled = false;
    };
    std::vector<Entry> entries_;
    std::uint64_t seq_ = 0;
};

}  // namespace engine
