/*
 * Keeps the chosen .ics path and the user's addresses under a mutex, loads them from and saves
 * them to the defaults, and hands reads to an ICalendarReader. requestAccess runs the chooser in a
 * task posted to the main executor. watch wires folder watches to a callback held through a shared
 * pointer, so the callback can be switched off. alive_ is shared with posted tasks so that they do
 * nothing once the store is gone.
 */
#include "Kelo/platform/ICalendarStore.hpp"

#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "Kelo/platform/FolderWatch.hpp"

namespace kelo {

ICalendarStore::ICalendarStore(Environment environment) : env_(std::move(environment)), reader_(env_.log) {
    path_ = env_.defaults.string(pathKey);
    // An empty stored path counts as no choice, so authorization does not report it as granted.
    if (path_ && path_->empty()) path_.reset();
    addresses_ = env_.defaults.stringArray(addressesKey).value_or(std::vector<std::string>{});
}

ICalendarStore::~ICalendarStore() {
    *alive_ = false;
}

CalendarAuthorization ICalendarStore::authorization() const {
    std::lock_guard lock(mutex_);
    if (path_) return CalendarAuthorization::granted;
    return env_.defaults.boolValue(deniedKey) ? CalendarAuthorization::denied : CalendarAuthorization::notDetermined;
}

void ICalendarStore::requestAccess(std::function<void(bool granted)> answered) {
    // In a later turn: the chooser's own event loop never runs inside the caller.
    env_.main.post([this, alive = alive_, answered = std::move(answered)] {
        // Checked again after choose returns, because its own event loop may run long enough for
        // the store to be destroyed.
        if (!*alive) return;
        const std::optional<std::string> choice = env_.choose ? env_.choose() : std::nullopt;
        if (!*alive) return;
        // A cancelled chooser leaves an earlier choice, and so the grant, as it was; the denial is
        // stored only when no path was ever chosen.
        if (choice && !choice->empty()) {
            {
                std::lock_guard lock(mutex_);
                path_ = *choice;
            }
            env_.defaults.set(pathKey, DefaultsValue(*choice));
            env_.defaults.remove(deniedKey);
        } else if (!chosenPath()) {
            // Remembered, so that later starts do not ask again.
            env_.defaults.set(deniedKey, DefaultsValue(true));
        }
        // answered reports only whether this chooser returned a path, even when one had been
        // chosen before.
        if (answered) answered(choice && !choice->empty());
    });
}

CalendarReading ICalendarStore::read(Date from, Date to) {
    std::optional<std::string> path;
    std::vector<std::string> addresses;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock and read outside it, so a long read never holds the mutex the main
        // thread's setters need.
        path = path_;
        addresses = addresses_;
    }
    if (!path) {
        CalendarReading none;
        none.failure = "nenhuma agenda escolhida";
        return none;
    }
    return reader_.read(*path, from, to, addresses);
}

void ICalendarStore::watch(const std::vector<std::string>& folders, std::function<void()> changed) {
    // The old callback stops at once, even for a change already queued.
    if (changed_) *changed_ = nullptr;
    changed_ = std::make_shared<std::function<void()>>(std::move(changed));
    // Watches are rebuilt only when the list changes. A folder whose watch fails to start is
    // dropped but still recorded in watched_, so it is not retried until the list differs.
    if (folders != watched_) {
        watches_.clear();
        watched_ = folders;
        for (const std::string& folder : folders) {
            auto watch = std::make_unique<FolderWatch>();
            if (watch->start(folder)) watches_.push_back(std::move(watch));
        }
    }
    for (auto& watch : watches_) {
        // Old connections are removed first, so each change calls only the current callback, and
        // only once.
        QObject::disconnect(watch.get(), nullptr, nullptr, nullptr);
        const auto tell = [callback = changed_] {
            if (*callback) (*callback)();
        };
        QObject::connect(watch.get(), &FolderWatch::changed, tell);
        QObject::connect(watch.get(), &FolderWatch::vanished, tell);
    }
}

std::optional<std::string> ICalendarStore::chosenPath() const {
    std::lock_guard lock(mutex_);
    return path_;
}

std::vector<std::string> ICalendarStore::ownAddresses() const {
    std::lock_guard lock(mutex_);
    return addresses_;
}

void ICalendarStore::setOwnAddresses(std::vector<std::string> addresses) {
    DefaultsValue::Array stored;
    for (const std::string& a : addresses) stored.push_back(DefaultsValue(a));
    {
        std::lock_guard lock(mutex_);
        addresses_ = std::move(addresses);
    }
    if (stored.empty()) {
        env_.defaults.remove(addressesKey);
    } else {
        env_.defaults.set(addressesKey, DefaultsValue(std::move(stored)));
    }
}

}  // namespace kelo
