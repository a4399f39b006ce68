// Other applications' windows for the split feature, on a connection of its
// own so that nothing Kelo's windows do waits on it and no X error of ours
// reaches Qt. Every reply is awaited for a bounded time. Called on the
// controller's queue only; the screens are copied from Qt on the main thread.
#include "Kelo/platform/SplitWindowAccess.hpp"

#include "core/app/AXProbeResult.hpp"
#include "core/split/KeloSplitGeometry.hpp"
#include "core/support/NumericCast.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/platform/QtScreenSpace.hpp"
#include "Kelo/platform/x11/X11Properties.hpp"
#include "Kelo/platform/x11/X11Reply.hpp"
#include "Kelo/platform/x11/X11WindowFrame.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <set>
#include <string>
#include <vector>

namespace kelo {

namespace {

using namespace std::chrono_literals;
using X11Reply::Clock;
using X11Reply::Reply;
using X11Reply::Wait;

// Bounds one operation's waiting. probe, isLeftButtonPressed, position, size and write each take a
// deadline from it that all their requests share, so later requests get only what earlier ones
// left over. write takes a fresh deadline after an unmaximize.
constexpr auto replyTimeout = 250ms;
// How long a drop waits at most for the window manager to end its own move,
// and the quiet that tells it has.
constexpr auto moveEndBound = 150ms;
constexpr auto moveEndQuiet = 40ms;
// After the first answer to a write, further configures of the same answer.
constexpr auto readBackQuiet = 10ms;
// findClient checks the top window (depth 0) and at most this many levels of children below it.
constexpr int maxDepth = 12;
// The reason returned when the point yields no window to snap.
constexpr const char* noWindowText = "nenhuma AXWindow acima do elemento";
// The remove action of a _NET_WM_STATE message and the pager source indication, as EWMH numbers
// them.
constexpr std::uint32_t netWMStateRemove = 0;
constexpr std::uint32_t sourcePager = 2;

// A request that did not end in a reply: the X error code, or the time-out code.
struct Trouble {
    // Time-outs and broken connections keep this default code, while an X error replaces it with
    // its own error code.
    int code = AXProbeResult::cannotCompleteCode;
};

// An Answer with neither a reply nor a trouble means the request was never sent, as when property
// cannot resolve its atom.
template <typename T>
struct Answer {
    Reply<T> reply = X11Reply::none<T>();
    std::optional<Trouble> trouble;
    explicit operator bool() const { return reply != nullptr; }
};

// Folds X11Reply::await's four outcomes into an Answer: a reply, or a Trouble carrying either the
// X error code or the default code.
template <typename T>
Answer<T> wait(xcb_connection_t* c, unsigned int sequence, Clock::time_point deadline) {
    Answer<T> answer;
    int code = 0;
    const Wait outcome = X11Reply::await(c, sequence, deadline, answer.reply, code);
    if (outcome == Wait::xError) answer.trouble = Trouble{code};
    if (outcome == Wait::timedOut || outcome == Wait::broken) answer.trouble = Trouble{};
    return answer;
}

// The managed client below a top-level window, or the error that ended the search.
struct ClientSearch {
    // No window and no trouble means the search ended without finding any window that has
    // WM_STATE.
    xcb_window_t window = XCB_WINDOW_NONE;
    std::optional<Trouble> trouble;
};

using X11WindowFrame::Extents;

// A client's rectangle and its decorations (device pixels, root coordinates).
struct Geometry {
    // client comes from GetGeometry's size and from the window's origin translated to the root.
    // Both extents are zero when their property is absent or malformed.
    QRectF client;
    Extents frame;  // drawn by the window manager, outside the client
    Extents drawn;  // drawn by the client, inside it
    QRectF visible() const { return X11WindowFrame::visibleFrame(client, frame, drawn); }
};

// Every public call first makes sure the class's own connection is open, reopening it after an
// error. Inside, it works in device pixels and converts to and from the split feature's
// coordinates through the copied screens. The window ids it hands out are the X windows of managed
// clients, the ones that carry WM_STATE.
class X11SplitWindowAccess final : public SplitWindowAccess {
public:
    X11SplitWindowAccess() {
        refreshScreens();
        // The copy follows Qt's screens; the context dies with this object.
        auto refresh = [this] { refreshScreens(); };
        // Without a QGuiApplication, the copy is made once and never refreshed.
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            // The receiver is context_, a member, so every connection made here ends when this
            // object is destroyed. Screens present now get their geometryChanged hookup below;
            // screens added later get theirs here.
            QObject::connect(app, &QGuiApplication::screenAdded, &context_, [this, refresh](QScreen* screen) {
                QObject::connect(screen, &QScreen::geometryChanged, &context_, refresh);
                refresh();
            });
            QObject::connect(app, &QGuiApplication::screenRemoved, &context_, refresh);
            QObject::connect(app, &QGuiApplication::primaryScreenChanged, &context_, refresh);
            for (QScreen* screen : QGuiApplication::screens()) {
                QObject::connect(screen, &QScreen::geometryChanged, &context_, refresh);
            }
        }
    }
    ~X11SplitWindowAccess() override {
        if (c_) xcb_disconnect(c_);
    }

    SplitWindowProbe probe(Point point, std::int32_t ownPid) override;
    bool isLeftButtonPressed() override;
    std::optional<Point> position(SplitWindowID window) override;
    std::optional<Size> size(SplitWindowID window) override;
    bool apply(const Rect& frame, SplitWindowID window) override { return write(frame, window); }
    // Both fields of the result report the same outcome of the single write.
    SplitFrameWrite writeFrame(const Rect& frame, SplitWindowID window) override {
        const bool ok = write(frame, window);
        return {ok, ok};
    }
    void awaitMoveEnd(SplitWindowID window) override;

private:
    // A copy that the queue thread reads without touching Qt: the per-screen scales and the
    // primary's geometry.
    struct Screens {
        std::vector<X11Properties::ScreenScale> scales;
        QRectF primary;
    };

    void refreshScreens() {
        // The copy is built before the lock is taken, so the queue thread waits only for the swap.
        // Each call to screens() sees one consistent pair.
        Screens copy;
        copy.scales = X11Properties::screenScales();
        if (const QScreen* primary = QGuiApplication::primaryScreen()) copy.primary = primary->geometry();
        std::lock_guard lock(screensMutex_);
        screens_ = std::move(copy);
    }
    Screens screens() {
        std::lock_guard lock(screensMutex_);
        return screens_;
    }

    // Window space to device pixels, and back.
    QPointF nativeFromAX(Point point, const Screens& s) const {
        // The point is flipped against the primary's height by KeloSplitGeometry, placed in Qt's
        // logical space relative to the primary, then scaled per screen to device pixels.
        // axFromNative runs the same chain backwards.
        const Point up = KeloSplitGeometry::cocoaPointToAX(point, s.primary.height());
        return X11Properties::nativeFromLogical(QtScreenSpace(s.primary).toQt(up), s.scales);
    }
    QRectF nativeFromAX(const Rect& rect, const Screens& s) const {
        const Rect up = KeloSplitGeometry::axToCocoa(rect, s.primary.height());
        return X11Properties::nativeFromLogical(QtScreenSpace(s.primary).toQt(up), s.scales);
    }
    Rect axFromNative(const QRectF& native, const Screens& s) const {
        const QRectF logical = X11Properties::logicalFromNative(native, s.scales);
        return KeloSplitGeometry::cocoaToAX(QtScreenSpace(s.primary).toScreenSpace(logical), s.primary.height());
    }

    bool connect();
    // The window with WM_STATE at or below `top`, at most 12 levels down; none when there is none.
    ClientSearch findClient(xcb_window_t top, Clock::time_point deadline);
    SplitWindowProbe describe(xcb_window_t client, xcb_window_t frame, QPointF native, std::int32_t ownPid,
                              const Screens& s, Clock::time_point deadline);
    xcb_atom_t atom(const char* name, Clock::time_point deadline);
    Answer<xcb_get_property_reply_t> property(xcb_window_t window, const char* name, xcb_atom_t type,
                                              std::uint32_t longs, Clock::time_point deadline);
    std::vector<std::uint32_t> cardinals(xcb_window_t window, const char* name, xcb_atom_t type, std::uint32_t count,
                                         Clock::time_point deadline);
    std::optional<Extents> extents(xcb_window_t window, const char* name, const QSizeF& client, bool inside,
                                   Clock::time_point deadline);
    std::optional<Geometry> geometry(xcb_window_t window, Clock::time_point deadline);
    bool supportsMoveResize(Clock::time_point deadline);
    bool send(xcb_window_t window, const char* type, const std::uint32_t (&data)[5], Clock::time_point deadline);
    bool write(const Rect& frame, SplitWindowID window);
    bool isMaximized(xcb_window_t window, Clock::time_point deadline);
    // Handles the events that came in; true when one was a configure of `window` or its frame.
    bool takeEvents(xcb_window_t window);
    void watch(xcb_window_t window);

    QObject context_;
    std::mutex screensMutex_;
    Screens screens_;

    // Queue thread only.
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::map<std::string, xcb_atom_t> atoms_;
    // Stays empty until _NET_SUPPORTED has been read and answered.
    std::optional<bool> moveResizeSupported_;
    std::map<xcb_window_t, xcb_window_t> frames_;  // client → its frame
    std::set<xcb_window_t> watched_;
    // Windows that were written with a change and are still waiting to be read back by position.
    std::set<xcb_window_t> readBackPending_;
};

bool X11SplitWindowAccess::connect() {
    // A healthy connection is reused. After any connection error, everything cached is dropped:
    // atoms, frame records, event selections and pending read-backs were all learnt or set up
    // through the old connection.
    if (c_ && !xcb_connection_has_error(c_)) return true;
    if (c_) xcb_disconnect(c_);
    c_ = nullptr;
    atoms_.clear();
    moveResizeSupported_.reset();
    frames_.clear();
    watched_.clear();
    readBackPending_.clear();
    int screen = 0;
    // screen receives the screen number from $DISPLAY. A number beyond the server's list of roots
    // fails the connect.
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return false;
    }
    c_ = c;
    root_ = it.data->root;
    return true;
}

xcb_atom_t X11SplitWindowAccess::atom(const char* name, Clock::time_point deadline) {
    // Only successful lookups are cached, so a timed-out lookup is tried again next time. A
    // failure gives XCB_ATOM_NONE, which callers treat as no answer.
    if (const auto it = atoms_.find(name); it != atoms_.end()) return it->second;
    // only_if_exists is 0, so the server creates the atom if needed. xcb buffers requests, hence
    // the flush before waiting on the reply.
    const auto cookie = xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::char_traits<char>::length(name)), name);
    xcb_flush(c_);
    const auto answer = wait<xcb_intern_atom_reply_t>(c_, cookie.sequence, deadline);
    if (!answer) return XCB_ATOM_NONE;
    atoms_[name] = answer.reply->atom;
    return answer.reply->atom;
}

Answer<xcb_get_property_reply_t> X11SplitWindowAccess::property(xcb_window_t window, const char* name, xcb_atom_t type,
                                                                std::uint32_t longs, Clock::time_point deadline) {
    const xcb_atom_t property = atom(name, deadline);
    // An unresolved name returns an Answer with neither a reply nor a trouble.
    if (property == XCB_ATOM_NONE) return {};
    // Reads at most longs 32-bit units, starting from offset 0, and leaves the property in place.
    const auto cookie = xcb_get_property(c_, 0, window, property, type, 0, longs);
    xcb_flush(c_);
    return wait<xcb_get_property_reply_t>(c_, cookie.sequence, deadline);
}

std::vector<std::uint32_t> X11SplitWindowAccess::cardinals(xcb_window_t window, const char* name, xcb_atom_t type,
                                                           std::uint32_t count, Clock::time_point deadline) {
    const auto answer = property(window, name, type, count, deadline);
    // Another client's property: only the exact type, format and count count.
    if (!answer || answer.reply->type != type || answer.reply->format != 32) return {};
    const int bytes = xcb_get_property_value_length(answer.reply.get());
    // Example with count 4: 16 bytes with nothing after gives four values. A five-value property
    // returns 16 bytes with 4 bytes_after and is rejected, and a three-value one gives 12 bytes
    // and is also rejected.
    if (bytes < 0 || static_cast<std::uint32_t>(bytes) / 4 != count || answer.reply->bytes_after != 0) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(answer.reply.get()));
    return std::vector<std::uint32_t>(values, values + count);
}

std::optional<Extents> X11SplitWindowAccess::extents(xcb_window_t window, const char* name, const QSizeF& client,
                                                     bool inside, Clock::time_point deadline) {
    // inside tells X11WindowFrame::extents whether the margins are drawn within the client. An
    // absent property passes an empty vector.
    return X11WindowFrame::extents(cardinals(window, name, XCB_ATOM_CARDINAL, 4, deadline), client, inside);
}

std::optional<Geometry> X11SplitWindowAccess::geometry(xcb_window_t window, Clock::time_point deadline) {
    // Both requests go out before either wait, so the two round trips overlap. GetGeometry's x and
    // y are relative to the parent, often a frame, hence the translation of (0, 0) to root
    // coordinates.
    const auto geometryCookie = xcb_get_geometry(c_, window);
    const auto originCookie = xcb_translate_coordinates(c_, window, root_, 0, 0);
    xcb_flush(c_);
    const auto size = wait<xcb_get_geometry_reply_t>(c_, geometryCookie.sequence, deadline);
    const auto origin = wait<xcb_translate_coordinates_reply_t>(c_, originCookie.sequence, deadline);
    // A window that has gone fails either request, and then the whole geometry is empty.
    if (!size || !origin) return std::nullopt;
    Geometry g;
    g.client = QRectF(origin.reply->dst_x, origin.reply->dst_y, size.reply->width, size.reply->height);
    g.frame = extents(window, "_NET_FRAME_EXTENTS", g.client.size(), false, deadline).value_or(Extents{});
    g.drawn = extents(window, "_GTK_FRAME_EXTENTS", g.client.size(), true, deadline).value_or(Extents{});
    return g;
}

ClientSearch X11SplitWindowAccess::findClient(xcb_window_t top, Clock::time_point deadline) {
    // Level by level, as a window manager nests its frames.
    std::vector<xcb_window_t> level{top};
    // Breadth first: every window of one level is checked before any child. A BadWindow error for
    // one window, from a window destroyed during the walk, skips that window. Any other error, or
    // a time-out, ends the search with that trouble.
    for (int depth = 0; depth <= maxDepth && !level.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (xcb_window_t window : level) {
            const auto state = property(window, "WM_STATE", XCB_ATOM_ANY, 2, deadline);
            if (state.trouble && state.trouble->code != XCB_WINDOW) return {XCB_WINDOW_NONE, state.trouble};
            // GetProperty answers a missing property with type None, so only a real WM_STATE stops
            // the search here.
            if (state && state.reply->type != XCB_ATOM_NONE) return {window, std::nullopt};
            const auto cookie = xcb_query_tree(c_, window);
            xcb_flush(c_);
            const auto tree = wait<xcb_query_tree_reply_t>(c_, cookie.sequence, deadline);
            if (tree.trouble && tree.trouble->code != XCB_WINDOW) return {XCB_WINDOW_NONE, tree.trouble};
            if (!tree) continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.reply.get());
            next.insert(next.end(), children, children + xcb_query_tree_children_length(tree.reply.get()));
        }
        level = std::move(next);
    }
    return {};
}

void X11SplitWindowAccess::watch(xcb_window_t window) {
    // Selecting once per window per connection is enough. This sets only this connection's event
    // mask, so the selections made by the client and the manager stay as they were. The request
    // goes out with the caller's next flush.
    if (!watched_.insert(window).second) return;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &mask);
}

SplitWindowProbe X11SplitWindowAccess::probe(Point point, std::int32_t ownPid) {
    const auto deadline = Clock::now() + replyTimeout;
    // The failure text carries the X error code, or the cannot-complete code for a time-out or a
    // failed connect.
    const auto failed = [](int code) {
        return SplitWindowProbe{std::nullopt, std::nullopt, 0, std::nullopt,
                                "AXUIElementCopyElementAtPosition erro " + text::formatInteger(code)};
    };
    const SplitWindowProbe none{std::nullopt, std::nullopt, 0, std::nullopt, noWindowText};
    if (!connect()) return failed(AXProbeResult::cannotCompleteCode);
    const Screens s = screens();
    const QPointF native = nativeFromAX(point, s);
    // TranslateCoordinates takes 16-bit coordinates. A point that does not fit is treated as no
    // window rather than as an error.
    const auto x = checkedIntegral<std::int16_t>(native.x());
    const auto y = checkedIntegral<std::int16_t>(native.y());
    if (!x || !y) return none;

    // The root's child at the point, then the managed client inside it
    // (the point may lie on a decoration, beside the client's branch).
    const auto top = xcb_translate_coordinates(c_, root_, root_, *x, *y);
    xcb_flush(c_);
    const auto hit = wait<xcb_translate_coordinates_reply_t>(c_, top.sequence, deadline);
    if (hit.trouble) return failed(hit.trouble->code);
    if (!hit || hit.reply->child == XCB_WINDOW_NONE) return none;
    // The top-level window under the point, usually a manager's frame.
    const xcb_window_t frame = hit.reply->child;
    const auto client = findClient(frame, deadline);
    if (client.trouble) return failed(client.trouble->code);
    if (client.window == XCB_WINDOW_NONE) return none;
    return describe(client.window, frame, native, ownPid, s, deadline);
}

SplitWindowProbe X11SplitWindowAccess::describe(xcb_window_t client, xcb_window_t frame, QPointF native,
                                                std::int32_t ownPid, const Screens& s, Clock::time_point deadline) {
    const SplitWindowProbe none{std::nullopt, std::nullopt, 0, std::nullopt, noWindowText};

    // The desktop and docks are not windows a user snaps.
    const auto types = property(client, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, deadline);
    // Only the first 32 types are read. An atom that failed to resolve is XCB_ATOM_NONE and must
    // not match a NONE entry.
    if (types && types.reply->type == XCB_ATOM_ATOM && types.reply->format == 32) {
        const int count = xcb_get_property_value_length(types.reply.get()) / 4;
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(types.reply.get()));
        const xcb_atom_t desktop = atom("_NET_WM_WINDOW_TYPE_DESKTOP", deadline);
        const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK", deadline);
        for (int i = 0; i < count; ++i) {
            if (values[i] != XCB_ATOM_NONE && (values[i] == desktop || values[i] == dock)) return none;
        }
    }

    const std::int32_t pid = X11WindowFrame::pid(cardinals(client, "_NET_WM_PID", XCB_ATOM_CARDINAL, 1, deadline));
    // A pid of 0 is never taken for Kelo's own.
    if (pid != 0 && pid == ownPid) {
        return {std::nullopt, std::nullopt, ownPid, std::nullopt, "elemento do próprio Kelo"};
    }

    const std::optional<Geometry> g = geometry(client, deadline);
    if (!g) return none;  // gone while we looked
    std::optional<std::string> role;
    const QRectF visible = g->visible();
    // The title bar is the band of the manager's top margin above the client, across the visible
    // width. With the client's top at 100 and frame.top 30, a y from 70 up to but not including
    // 100 counts.
    if (g->frame.top > 0 && native.x() >= visible.left() && native.x() < visible.right() &&
        native.y() >= g->client.top() - g->frame.top && native.y() < g->client.top()) {
        role = "AXTitleBar";
    }
    // The frame is remembered so that takeEvents also counts its configures. Both windows are
    // watched so that those configures reach this connection, and the flush sends the selections.
    frames_[client] = frame;
    watch(client);
    if (frame != client) watch(frame);
    xcb_flush(c_);
    return {client, role, pid, axFromNative(visible, s).origin, ""};
}

bool X11SplitWindowAccess::isLeftButtonPressed() {
    if (!connect()) return false;
    const auto cookie = xcb_query_pointer(c_, root_);
    xcb_flush(c_);
    const auto pointer = wait<xcb_query_pointer_reply_t>(c_, cookie.sequence, Clock::now() + replyTimeout);
    // Button 1 is held when it is set in QueryPointer's mask. Any failure reads as not pressed.
    return pointer && (pointer.reply->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
}

bool X11SplitWindowAccess::takeEvents(xcb_window_t window) {
    bool configured = false;
    const auto frame = frames_.find(window);
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
        // The mask drops the sent-event bit, so configures a manager sends itself count the same
        // as the server's.
        if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            // Every other event, including configures of other windows, is discarded along with
            // the rest of the queue.
            if (configure->window == window || (frame != frames_.end() && configure->window == frame->second)) {
                configured = true;
            }
        }
        std::free(event);
    }
    return configured;
}

std::optional<Point> X11SplitWindowAccess::position(SplitWindowID window) {
    if (!connect()) return std::nullopt;
    const auto deadline = Clock::now() + replyTimeout;
    // erase both tests the mark and clears it, so a failed read-back is not tried again on the
    // next call.
    if (readBackPending_.erase(window)) {
        // Right after a write: what the window manager made of it, once it has answered.
        bool answered = takeEvents(window);
        while (!answered && X11Reply::pollUntil(c_, deadline)) answered = takeEvents(window);
        // No configure before the deadline gives nothing, rather than a place the manager may
        // still change.
        if (!answered) return std::nullopt;
        // Then 10 ms more of draining, whatever arrives, so the geometry below follows the last of
        // the manager's configures.
        const auto quiet = std::min(deadline, Clock::now() + readBackQuiet);
        while (X11Reply::pollUntil(c_, quiet)) takeEvents(window);
    }
    const std::optional<Geometry> g = geometry(window, deadline);
    if (!g) return std::nullopt;
    return axFromNative(g->visible(), screens()).origin;
}

std::optional<Size> X11SplitWindowAccess::size(SplitWindowID window) {
    if (!connect()) return std::nullopt;
    const std::optional<Geometry> g = geometry(window, Clock::now() + replyTimeout);
    // Unlike position, this does not wait for a pending write: the size is read as it stands.
    if (!g) return std::nullopt;
    return axFromNative(g->visible(), screens()).size;
}

void X11SplitWindowAccess::awaitMoveEnd(SplitWindowID window) {
    if (!connect()) return;
    const auto bound = Clock::now() + moveEndBound;
    // Each configure pushes the quiet 40 ms further, capped at 150 ms from the start. For example,
    // configures at 30 and 60 ms end the wait at 100 ms. The first takeEvents only discards what
    // came in before.
    auto quiet = std::min(bound, Clock::now() + moveEndQuiet);
    takeEvents(window);
    while (X11Reply::pollUntil(c_, quiet)) {
        if (takeEvents(window)) quiet = std::min(bound, Clock::now() + moveEndQuiet);
    }
}

bool X11SplitWindowAccess::supportsMoveResize(Clock::time_point deadline) {
    // A missing or ill-typed list, or an unresolved atom, is remembered as false. Up to 4096 atoms
    // are searched.
    if (moveResizeSupported_) return *moveResizeSupported_;
    const xcb_atom_t wanted = atom("_NET_MOVERESIZE_WINDOW", deadline);
    const auto answer = property(root_, "_NET_SUPPORTED", XCB_ATOM_ATOM, 4096, deadline);
    if (answer.trouble) return false;  // asked again next time
    bool found = false;
    if (answer && answer.reply->type == XCB_ATOM_ATOM && answer.reply->format == 32) {
        const int count = xcb_get_property_value_length(answer.reply.get()) / 4;
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(answer.reply.get()));
        found = wanted != XCB_ATOM_NONE && std::find(values, values + count, wanted) != values + count;
    }
    moveResizeSupported_ = found;
    return found;
}

bool X11SplitWindowAccess::send(xcb_window_t window, const char* type, const std::uint32_t (&data)[5],
                                Clock::time_point deadline) {
    const xcb_atom_t message = atom(type, deadline);
    if (message == XCB_ATOM_NONE) return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = message;
    std::copy(std::begin(data), std::end(data), event.data.data32);
    // A client message sent to the root with the substructure masks that EWMH asks for, so the
    // window manager receives it.
    const auto cookie =
        xcb_send_event_checked(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                               reinterpret_cast<const char*>(&event));
    // GetInputFocus is queued only for its round trip. A time-out on it fails the send without
    // checking for an error.
    const auto sync = xcb_get_input_focus(c_);
    xcb_flush(c_);
    // Once the round trip has come back, the check below no longer waits.
    if (!wait<xcb_get_input_focus_reply_t>(c_, sync.sequence, deadline)) return false;
    xcb_generic_error_t* error = xcb_request_check(c_, cookie);
    std::free(error);
    return error == nullptr;
}

bool X11SplitWindowAccess::isMaximized(xcb_window_t window, Clock::time_point deadline) {
    const xcb_atom_t vertical = atom("_NET_WM_STATE_MAXIMIZED_VERT", deadline);
    const xcb_atom_t horizontal = atom("_NET_WM_STATE_MAXIMIZED_HORZ", deadline);
    // Either direction counts as maximized. Only the first 64 states are read, and any failure
    // reads as not maximized.
    const auto state = property(window, "_NET_WM_STATE", XCB_ATOM_ATOM, 64, deadline);
    if (!state || state.reply->type != XCB_ATOM_ATOM || state.reply->format != 32) return false;
    const int count = xcb_get_property_value_length(state.reply.get()) / 4;
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.reply.get()));
    return std::any_of(values, values + count,
                       [&](xcb_atom_t a) { return a != XCB_ATOM_NONE && (a == vertical || a == horizontal); });
}

bool X11SplitWindowAccess::write(const Rect& frame, SplitWindowID window) {
    if (!connect()) return false;
    auto deadline = Clock::now() + replyTimeout;
    // Whatever came in before this write is no answer to it.
    takeEvents(window);
    if (isMaximized(window, deadline)) {
        // The manager changes the decorations with the state: the client's
        // size is worked out from the extents it sets once it has let go.
        const std::optional<Geometry> maximised = geometry(window, deadline);
        // Removes both maximize states in one _NET_WM_STATE message, sent as a pager. The geometry
        // read just before is kept for comparison.
        const std::uint32_t unmaximize[5] = {netWMStateRemove, atom("_NET_WM_STATE_MAXIMIZED_VERT", deadline),
                                             atom("_NET_WM_STATE_MAXIMIZED_HORZ", deadline), sourcePager, 0};
        if (!maximised || !send(window, "_NET_WM_STATE", unmaximize, deadline)) return false;
        const auto answered = Clock::now() + replyTimeout;
        const auto sameExtents = [](const Extents& a, const Extents& b) {
            return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
        };
        // Polls at most every 10 ms, for up to 250 ms. The loop ends once the window is no longer
        // maximized and its frame extents differ from the maximized ones, or when the geometry
        // read fails, or when time runs out.
        for (;;) {
            X11Reply::pollUntil(c_, std::min(answered, Clock::now() + 10ms));
            takeEvents(window);
            if (Clock::now() >= answered) break;
            if (isMaximized(window, answered)) continue;
            const std::optional<Geometry> now = geometry(window, answered);
            if (!now || !sameExtents(now->frame, maximised->frame)) break;
        }
        // The wait may have used up the whole bound, so the write gets a fresh deadline.
        deadline = Clock::now() + replyTimeout;
    }
    const std::optional<Geometry> g = geometry(window, deadline);
    if (!g) return false;
    const QRectF native = nativeFromAX(frame, screens());
    // The frame's outer top-left (north-west gravity) and the client's size.
    const auto x = roundedInt64(native.x() - g->drawn.left);
    const auto y = roundedInt64(native.y() - g->drawn.top);
    // Example: a target of (100, 50, 800, 600) with frame margins 2, 2, 30, 2 and nothing drawn
    // gives x 100, y 50, width 796, height 568. With no frame and 10 drawn on each side, it gives
    // 90, 40, 820, 620.
    const auto width = roundedInt64(native.width() - g->frame.left - g->frame.right + g->drawn.left + g->drawn.right);
    const auto height = roundedInt64(native.height() - g->frame.top - g->frame.bottom + g->drawn.top + g->drawn.bottom);
    constexpr std::int64_t lowest = std::numeric_limits<std::int16_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int16_t>::max();
    // X coordinates are signed 16-bit and sizes must be at least 1. Anything outside that range,
    // or any value that cannot be rounded, gives up before sending.
    if (!x || !y || !width || !height || *x < lowest || *x > highest || *y < lowest || *y > highest || *width < 1 ||
        *width > highest || *height < 1 || *height > highest) {
        return false;
    }

    bool ok = false;
    if (supportsMoveResize(deadline)) {
        // Gravity north-west, x, y, width and height given, from a pager.
        const std::uint32_t flags = 1u | (0xfu << 8) | (sourcePager << 12);
        // Negative x or y go through int32, so the 32-bit field holds their two's-complement form.
        const std::uint32_t data[5] = {flags, static_cast<std::uint32_t>(static_cast<std::int32_t>(*x)),
                                       static_cast<std::uint32_t>(static_cast<std::int32_t>(*y)),
                                       static_cast<std::uint32_t>(*width), static_cast<std::uint32_t>(*height)};
        ok = send(window, "_NET_MOVERESIZE_WINDOW", data, deadline);
    } else {
        // Without the message, the client is configured directly, so x and y are moved in by the
        // manager's margins to the client's own top-left.
        const std::uint32_t values[4] = {static_cast<std::uint32_t>(static_cast<std::int32_t>(*x + g->frame.left)),
                                         static_cast<std::uint32_t>(static_cast<std::int32_t>(*y + g->frame.top)),
                                         static_cast<std::uint32_t>(*width), static_cast<std::uint32_t>(*height)};
        const auto cookie = xcb_configure_window_checked(
            c_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
            values);
        const auto sync = xcb_get_input_focus(c_);
        xcb_flush(c_);
        // As in send, the round trip lets the error check below return without waiting. A time-out
        // leaves ok false.
        if (wait<xcb_get_input_focus_reply_t>(c_, sync.sequence, deadline)) {
            xcb_generic_error_t* error = xcb_request_check(c_, cookie);
            ok = error == nullptr;
            std::free(error);
        }
    }
    // A write that asks for the client's present place and size changes
    // nothing, so the manager may answer nothing: read it back as it is.
    const QRectF asked(static_cast<double>(*x + g->frame.left), static_cast<double>(*y + g->frame.top),
                       static_cast<double>(*width), static_cast<double>(*height));
    // Example: asking again for the client's current (100, 80, 796, 568) sets no read-back.
    // position then reads the geometry at once instead of waiting for a configure that would not
    // come.
    if (ok && asked != g->client) readBackPending_.insert(window);
    return ok;
}

}  // namespace

// Each instance opens its own connection on first use.
std::shared_ptr<SplitWindowAccess> makeX11SplitWindowAccess() {
    return std::make_shared<X11SplitWindowAccess>();
}

}  // namespace kelo
