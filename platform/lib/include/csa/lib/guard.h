#pragma once

#include <functional>
#include <utility>

namespace csa {

// The event-loop guard: every entry point from Qt (slot, event filter, event override, timer) runs its
// work through it, so that no exception crosses the event loop. It swallows csa::Abort silently, shows the
// message of a csa::Error and the text of any other exception through the prompt service's error display,
// and lets nothing out. Code called from a guarded entry point throws as usual: nested calls propagate
// normally up to the outermost guard.
void guard(const std::function<void()>& work) noexcept;

// A callable for connect() that runs `work` with the signal's arguments inside guard().
template <class Work> auto guarded(Work work) {
    return [work = std::move(work)](auto&&... args) {
        guard([&] { work(std::forward<decltype(args)>(args)...); });
    };
}

} // namespace csa
