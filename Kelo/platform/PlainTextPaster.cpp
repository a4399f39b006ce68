/*
 * Holds an action until no modifier key is down, checking through the scheduler until a deadline
 * fixed at the first call. Once the deadline passes, it releases the held modifiers and runs the
 * action anyway.
 */
#include "Kelo/platform/PlainTextPaster.hpp"

#include "core/support/Scheduler.hpp"

#include <memory>

namespace kelo {

namespace {

// Each check reschedules itself pollInterval later; with maxWait 1.5 that is about 30 checks at
// most. The action is shared so each reschedule copies only the pointer, and paster and scheduler
// are captured by reference, so both must outlive the wait.
void poll(PlainTextPaster& paster, Scheduler& scheduler, double deadline,
          std::shared_ptr<std::function<void()>> action) {
    if (paster.modifiersHeld()) {
        if (scheduler.now() < deadline) {
            scheduler.after(PlainTextPaster::pollInterval,
                            [&paster, &scheduler, deadline, action] { poll(paster, scheduler, deadline, action); });
            return;
        }
        // The deadline has passed, so the held modifiers are released before the action runs.
        paster.releaseHeldModifiers();
    }
    (*action)();
}

}  // namespace

void PlainTextPaster::whenModifiersReleased(PlainTextPaster& paster, Scheduler& scheduler, double maxWait,
                                            std::function<void()> action) {
    poll(paster, scheduler, scheduler.now() + maxWait, std::make_shared<std::function<void()>>(std::move(action)));
}

}  // namespace kelo
