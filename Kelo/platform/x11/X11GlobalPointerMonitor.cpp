#include "Kelo/platform/GlobalPointerMonitor.hpp"

#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/QtScreenSpace.hpp"
#include "Kelo/platform/x11/X11Connection.hpp"
#include "Kelo/platform/x11/X11Properties.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <poll.h>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QtGui/qguiapplication_platform.h>
#include <QWindow>
#include <set>
#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <X11/Xlib.h>
#include <xcb/record.h>
#include <xcb/xcbext.h>

namespace kelo {

namespace {

// RECORD reply categories.
constexpr std::uint8_t kFromServer = 0;
constexpr std::uint8_t kEndOfData = 5;
constexpr std::uint16_t kAnyButtonMask =
    XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
// Deep enough for a window manager's frame around a client and the toolkit's windows inside.
constexpr int kMaxWindowDepth = 16;

void logOnce(const char* message) {
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) KeloLog::shared().log("casca", message);
}

// The display Qt talks to, so both connections reach the same server.
std::string qtDisplayName() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->display()) return DisplayString(x11->display());
    const char* env = std::getenv("DISPLAY");
    return env ? env : "";
}

// An event as the server recorded it: root coordinates in device pixels.
struct RawEvent {
    GlobalPointerMonitor::EventKind kind;
    std::int16_t rootX;
    std::int16_t rootY;
    // The windows under the pointer, from the root's child down to the deepest.
    std::vector<std::uint32_t> path;
};

unsigned kindBit(GlobalPointerMonitor::EventKind kind) {
    return 1u << static_cast<unsigned>(kind);
}

// Moves and drags keep only their latest position when nothing came between.
bool merges(GlobalPointerMonitor::EventKind kind) {
    return kind == GlobalPointerMonitor::EventKind::moved || kind == GlobalPointerMonitor::EventKind::leftDragged;
}

// Appends to a batch, a move or drag replacing one of its kind just before it.
template <typename Events>
void append(Events& events, RawEvent event) {
    if (merges(event.kind) && !events.empty() && events.back().kind == event.kind) {
        events.back() = std::move(event);
    } else {
        events.push_back(std::move(event));
    }
}

// This process's windows on the server, as they are now (Qt may re-create one under a new id).
std::set<std::uint32_t> applicationWindows() {
    std::set<std::uint32_t> ids;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->handle()) ids.insert(static_cast<std::uint32_t>(window->winId()));
    }
    return ids;
}

// Whether a window id was made by this process's toolkit connection: every
// id from its range is ours, also that of a popup menu already closed and
// destroyed by the click that is being looked at.
bool fromApplicationConnection(std::uint32_t window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr || window == XCB_WINDOW_NONE) return false;
    const xcb_setup_t* setup = xcb_get_setup(x11->connection());
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

class X11GlobalPointerMonitor final : public QObject, public GlobalPointerMonitor {
public:
    ~X11GlobalPointerMonitor() override { stop(); }

    bool start() override {
        if (running_) return true;
        unsigned watched = 0;
        for (EventKind kind : watchedKinds) watched |= kindBit(kind);
        watched_ = watched;
        if (!X11Connection::shared()) {
            logOnce("sem X11: o monitor global do mouse não funciona nesta sessão");
            return false;
        }
        const std::string display = qtDisplayName();
        int screenNumber = 0;
        control_ = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
        data_ = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
        if (xcb_connection_has_error(control_) || xcb_connection_has_error(data_) || !recordPresent()) {
            logOnce("o servidor X não oferece RECORD: o monitor global do mouse não funciona");
            closeConnections();
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(control_));
        for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
        root_ = screens.rem ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};

        context_ = xcb_generate_id(control_);
        xcb_record_range_t range{};
        range.device_events.first = XCB_BUTTON_PRESS;
        range.device_events.last = XCB_MOTION_NOTIFY;
        const xcb_record_client_spec_t clients = XCB_RECORD_CS_ALL_CLIENTS;
        xcb_generic_error_t* error = xcb_request_check(
            control_, xcb_record_create_context_checked(control_, context_, 0, 1, 1, &clients, &range));
        if (error) {
            std::free(error);
            logOnce("o servidor X recusou o contexto RECORD: o monitor global do mouse não funciona");
            closeConnections();
            return false;
        }
        // The data connection streams replies to this one request until the context is disabled.
        enableSequence_ = xcb_record_enable_context(data_, context_).sequence;
        xcb_flush(data_);
        wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        running_ = true;
        const unsigned generation = ++generation_;
        worker_ = std::thread([this, generation] { read(generation); });
        return true;
    }

    void stop() override {
        if (!running_) return;
        running_ = false;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
        worker_.join();
        xcb_record_disable_context(control_, context_);
        xcb_record_free_context(control_, context_);
        xcb_flush(control_);
        closeConnections();
        ::close(wake_);
        wake_ = -1;
        std::lock_guard lock(mutex_);
        pending_.clear();
    }

    bool isRunning() const override { return running_; }

    void setOwnWindows(std::vector<std::uint32_t> windows) override {
        std::lock_guard lock(mutex_);
        ownWindows_ = std::set<std::uint32_t>(windows.begin(), windows.end());
    }

private:
    bool recordPresent() {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(control_, &xcb_record_id);
        if (!extension || !extension->present) return false;
        auto* version = xcb_record_query_version_reply(
            control_, xcb_record_query_version(control_, XCB_RECORD_MAJOR_VERSION, XCB_RECORD_MINOR_VERSION), nullptr);
        const bool ok = version != nullptr;
        std::free(version);
        return ok;
    }

    void closeConnections() {
        if (data_) xcb_disconnect(data_);
        if (control_) xcb_disconnect(control_);
        data_ = control_ = nullptr;
    }

    // Worker thread: waits on the data connection and the stop signal only, so it costs nothing while idle.
    void read(unsigned generation) {
        pollfd fds[2] = {{xcb_get_file_descriptor(data_), POLLIN, 0}, {wake_, POLLIN, 0}};
        for (;;) {
            // Everything that has arrived is read first, so a fast pointer costs one lookup per turn.
            std::vector<RawEvent> events;
            std::optional<unsigned> ended;
            while (!ended) {
                void* reply = nullptr;
                xcb_generic_error_t* error = nullptr;
                if (!xcb_poll_for_reply(data_, enableSequence_, &reply, &error)) break;
                if (error || !reply) {
                    // The server ended the stream with an error.
                    ended = error ? error->error_code : 0u;
                    std::free(error);
                    break;
                }
                auto* record = static_cast<xcb_record_enable_context_reply_t*>(reply);
                if (record->category == kEndOfData) ended = kEndOfData;
                if (record->category == kFromServer) parse(record, watched_, events);
                std::free(reply);
            }
            publish(std::move(events));
            if (!ended && xcb_connection_has_error(data_)) {
                logOnce("a conexão do monitor global do mouse caiu");
                ended = 0u;
            }
            if (ended) {
                streamEnded(generation, *ended);
                return;
            }
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
            if (fds[1].revents & POLLIN) return;
        }
    }

    // Worker thread: tells the main thread, which stops this run unless stop() came first.
    void streamEnded(unsigned generation, unsigned reason) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, reason] {
                if (!running_ || generation_ != generation) return;
                stop();
                if (auto callback = onStreamEnded) callback(reason);
            },
            Qt::QueuedConnection);
    }

    // Worker thread: one reply carries a batch of 32-byte device events.
    static void parse(const xcb_record_enable_context_reply_t* record, unsigned watched,
                      std::vector<RawEvent>& events) {
        const auto* bytes = xcb_record_enable_context_data(record);
        const int length = xcb_record_enable_context_data_length(record);
        for (int offset = 0; offset + 32 <= length; offset += 32) {
            const std::uint8_t* e = bytes + offset;
            const std::uint8_t type = e[0] & 0x7f;
            std::int16_t x = 0;
            std::int16_t y = 0;
            std::uint16_t state = 0;
            std::memcpy(&x, e + 20, sizeof x);
            std::memcpy(&y, e + 22, sizeof y);
            std::memcpy(&state, e + 28, sizeof state);
            std::optional<EventKind> kind;
            if (type == XCB_MOTION_NOTIFY) {
                // A move with a button held is a drag, and only the left button's counts.
                if (!(state & kAnyButtonMask)) {
                    kind = EventKind::moved;
                } else if (state & XCB_BUTTON_MASK_1) {
                    kind = EventKind::leftDragged;
                }
            } else if (type == XCB_BUTTON_PRESS && (e[1] == 1 || e[1] == 3)) {
                kind = e[1] == 1 ? EventKind::leftDown : EventKind::rightDown;
            } else if (type == XCB_BUTTON_RELEASE && e[1] == 1) {
                kind = EventKind::leftUp;
            }
            if (kind && (watched & kindBit(*kind))) append(events, {*kind, x, y, {}});
        }
    }

    // Worker thread: finds the windows under each event and hands the batch to the main thread.
    void publish(std::vector<RawEvent> events) {
        if (events.empty()) return;
        // A drag's window is never asked for: the watcher of drags follows the position only.
        for (RawEvent& event : events) {
            if (event.kind != EventKind::leftDragged) locate(event);
        }
        bool wasEmpty = false;
        {
            std::lock_guard lock(mutex_);
            wasEmpty = pending_.empty();
            for (RawEvent& event : events) append(pending_, std::move(event));
        }
        if (wasEmpty)
            QMetaObject::invokeMethod(
                this, [this] { deliver(); }, Qt::QueuedConnection);
    }

    // Worker thread: walks down the window tree at the event's position (input shapes count).
    void locate(RawEvent& event) {
        xcb_window_t parent = root_;
        for (int depth = 0; depth < kMaxWindowDepth; ++depth) {
            auto* reply = xcb_translate_coordinates_reply(
                control_, xcb_translate_coordinates(control_, root_, parent, event.rootX, event.rootY), nullptr);
            const xcb_window_t child = reply ? reply->child : xcb_window_t{XCB_WINDOW_NONE};
            std::free(reply);
            if (child == XCB_WINDOW_NONE) return;
            event.path.push_back(child);
            parent = child;
        }
    }

    // Main thread.
    void deliver() {
        std::deque<RawEvent> events;
        {
            std::lock_guard lock(mutex_);
            events.swap(pending_);
        }
        const QtScreenSpace space = QtScreenSpace::current();
        std::set<std::uint32_t> own = applicationWindows();
        {
            std::lock_guard lock(mutex_);
            own.insert(ownWindows_.begin(), ownWindows_.end());
        }
        for (const RawEvent& raw : events) {
            if (!running_) return;
            Event event;
            event.kind = raw.kind;
            event.location = space.toScreenSpace(X11Properties::logicalFromNative(QPointF(raw.rootX, raw.rootY)));
            event.window = raw.path.empty() ? 0 : raw.path.front();
            event.inOwnWindow = std::any_of(raw.path.begin(), raw.path.end(), [&](std::uint32_t w) {
                return own.count(w) > 0 || fromApplicationConnection(w);
            });
            if (auto callback = onEvent) callback(event);
        }
    }

    xcb_connection_t* control_ = nullptr;
    xcb_connection_t* data_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_record_context_t context_ = 0;
    unsigned int enableSequence_ = 0;
    int wake_ = -1;
    std::atomic<bool> running_{false};
    // The watched kinds as bits, copied at start for the worker.
    std::atomic<unsigned> watched_{0};
    // One per start: an end told by an earlier run is not this run's.
    unsigned generation_ = 0;
    std::thread worker_;

    std::mutex mutex_;
    std::deque<RawEvent> pending_;
    std::set<std::uint32_t> ownWindows_;
};

}  // namespace

std::unique_ptr<GlobalPointerMonitor> makeX11GlobalPointerMonitor() {
    return std::make_unique<X11GlobalPointerMonitor>();
}

}  // namespace kelo
