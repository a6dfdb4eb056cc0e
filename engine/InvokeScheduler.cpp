/*
 * Keeps timed calls in one unsorted list and runs those that are due by looking each method name
 * up in its owner's method table. Cancelling only marks an entry, so a running call may cancel
 * calls, its own included, without shifting the list. The marked and ownerless entries are erased
 * once the loop in run() has ended.
 */
#include "engine/InvokeScheduler.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Repeating calls far below the frame time could loop without end; a frame runs at most this many.
constexpr int kMaxCallsPerFrame = 100000;
// Slack for rounding in summed times: with now at 2.0, a call due at 2.000005 already runs.
constexpr double kEpsilon = 1e-5;
}  // namespace

void InvokeScheduler::add(Behaviour& owner, std::string_view method, double at, double repeatRate) {
    entries_.push_back({&owner, Ref<Behaviour>(&owner), std::string(method), at, repeatRate, seq_++});
}

void InvokeScheduler::cancel(const Behaviour& owner, std::string_view method) {
    for (auto& e : entries_)
        if (e.owner == &owner && (method.empty() || e.method == method)) e.cancelled = true;
}

bool InvokeScheduler::isInvoking(const Behaviour& owner, std::string_view method) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.cancelled && e.owner == &owner && e.ownerRef && (method.empty() || e.method == method);
    });
}

void InvokeScheduler::forget(const Behaviour& owner) { cancel(owner, {}); }

std::size_t InvokeScheduler::count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const Entry& e) { return !e.cancelled && e.ownerRef; }));
}

void InvokeScheduler::run(double now) {
    for (int calls = 0; calls < kMaxCallsPerFrame; ++calls) {
        std::size_t best = entries_.size();
        // The whole list is searched again for every call, as the one before may have added,
        // cancelled or rescheduled entries. Equal due times go by seq, the order of adding.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            if (e.cancelled || e.at > now + kEpsilon) continue;
            if (best == entries_.size() || e.at < entries_[best].at ||
                (e.at == entries_[best].at && e.seq < entries_[best].seq))
                best = i;
        }
        if (best == entries_.size()) break;
        Entry& e = entries_[best];
        Behaviour* owner = e.ownerRef.get();
        if (!owner) {
            e.cancelled = true;
            continue;
        }
        const std::string method = e.method;
        // Rescheduled before the call, so the method can still cancel its own repetition. The next
        // time counts from the due time, not from now: due at 1.0 with rate 0.5 and now 2.2, it
        // runs for 1.0, 1.5 and 2.0 and is left at 2.5.
        if (e.repeatRate > 0)
            e.at += e.repeatRate;
        else
            e.cancelled = true;
        // `e` may move from here on: the call can add or cancel entries.
        const MethodTable& table = owner->methods();
        auto it = table.find(method);
        if (it == table.end()) continue;
        try {
            it->second.call(*owner, nullptr);
        } catch (const std::exception& ex) {
            Log::error("Invoke '" + method + "' threw: " + ex.what());
        } catch (...) {
            Log::error("Invoke '" + method + "' threw");
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled || !e.ownerRef; });
}

}  // namespace engine
