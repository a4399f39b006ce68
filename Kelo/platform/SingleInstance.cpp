/*
 * Keeps one Kelo per user by lock and socket. `claim` takes a non-blocking exclusive `flock` on
 * the lock file and, when it wins, binds and listens on a Unix stream socket beside it. On the
 * primary, each accepted connection becomes a `Caller` owned by the `SingleInstance`. The `Caller`
 * collects bytes in a `SingleInstanceLine` until the line completes or is refused, runs
 * `onOpenPanelRequest` on an exact `open-panel\n`, answers `ok\n` and deletes itself. A later
 * start needs only the socket path to call `askPrimaryToOpenPanel`, which sends the request and
 * waits for that answer under one deadline.
 */
#include "Kelo/platform/SingleInstance.hpp"

#include "core/support/AtomicFile.hpp"
#include "Kelo/platform/SingleInstanceLine.hpp"
#include "Kelo/platform/UnixSocket.hpp"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <QPointer>
#include <QSocketNotifier>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {

namespace {

// The whole line, newline included, must match, so a peer that sends `open-panel` and hangs up
// never opens the panel.
constexpr std::string_view kOpenPanel = "open-panel\n";
// The asker compares the whole received line with this, so any other complete reply counts as no
// answer.
constexpr std::string_view kAnswer = "ok\n";

// One caller of the primary: reads its line, answers, and goes.
class Caller final : public QObject {
public:
    // The caller is a Qt child of the `SingleInstance`, so callers still open when it is destroyed
    // are deleted with it. The notifier is a child of the caller.
    Caller(int fd, QPointer<SingleInstance> owner) : QObject(owner.data()), fd_(fd), owner_(std::move(owner)) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &Caller::read);
    }
    // Every path out goes through `finish` and then `deleteLater`, so each connection's descriptor
    // is closed here exactly once. The peer sees this as end of stream.
    ~Caller() override { ::close(fd_); }

private:
    // Each notice reads at most `kLongest` bytes without blocking. A complete line that is not
    // exactly `kOpenPanel` is dropped without a reply, as is a refused one. For example,
    // `close-panel\n` completes, does not match, and the peer reads nothing before the close. The
    // callback runs only while the owner still exists and has one set.
    void read() {
        char chunk[SingleInstanceLine::kLongest];
        const ssize_t got = ::recv(fd_, chunk, sizeof(chunk), MSG_DONTWAIT);
        // The notice came with nothing to read, so this waits for the next one and keeps the
        // connection open.
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (got <= 0) return finish();  // gone before a whole line
        const auto state = request_.append(std::string_view(chunk, static_cast<std::size_t>(got)));
        // The notifier stays enabled, so the rest of a split line arrives with a later notice.
        if (state == SingleInstanceLine::State::waiting) return;
        if (state == SingleInstanceLine::State::complete && request_.line() == kOpenPanel && owner_ &&
            owner_->onOpenPanelRequest) {
            // The callback runs before the reply is sent, so the panel is asked to open before the
            // asker sees `ok`.
            owner_->onOpenPanelRequest();
            (void)::send(fd_, kAnswer.data(), kAnswer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        }
        finish();
    }
    // The notifier is disabled first so that no further `activated` signal reaches this caller
    // before the event loop deletes it.
    void finish() {
        notifier_->setEnabled(false);
        deleteLater();
    }

    // Owned by this caller and closed in its destructor.
    int fd_;
    QSocketNotifier* notifier_ = nullptr;
    // Becomes null if the `SingleInstance` is destroyed, which the check in `read` relies on.
    QPointer<SingleInstance> owner_;
    SingleInstanceLine request_;
};

}  // namespace

// Only stores the folder; nothing touches the file system until `claim`.
SingleInstance::SingleInstance(std::filesystem::path runtimeFolder, QObject* parent)
    : QObject(parent),
      folder_(std::move(runtimeFolder)) {}

// The notifier is deleted before its descriptor is closed. The socket is unlinked only when this
// instance bound it, so a secondary never removes the primary's socket. Closing `lockFD_` releases
// the lock.
SingleInstance::~SingleInstance() {
    delete listening_;
    if (listenFD_ >= 0) {
        ::close(listenFD_);
        ::unlink(socketPath().c_str());
    }
    if (lockFD_ >= 0) ::close(lockFD_);
}

// For example, XDG_RUNTIME_DIR=/run/user/1000 gives /run/user/1000/Kelo. A variable that is unset
// or not absolute gives /tmp/kelo-1000 for uid 1000.
std::filesystem::path SingleInstance::defaultRuntimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        return std::filesystem::path(runtime) / "Kelo";
    }
    return std::filesystem::path("/tmp") / ("kelo-" + std::to_string(::getuid()));
}

SingleInstance::Role SingleInstance::claim() {
    // When the folder cannot be made, for instance because a file sits in its place, the result is
    // `unavailable`.
    if (!AtomicFile::createPrivateDirectories(folder_)) return Role::unavailable;
    lockFD_ = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFD_ < 0) return Role::unavailable;
    if (::flock(lockFD_, LOCK_EX | LOCK_NB) != 0) {
        // `errno` is read before `close`, which may change it. Only EWOULDBLOCK means another
        // holder; every other failure means running alone.
        const bool taken = errno == EWOULDBLOCK;
        ::close(lockFD_);
        lockFD_ = -1;
        return taken ? Role::secondary : Role::unavailable;
    }
    // A failed `listen` still leaves this process primary. It just has no socket for later starts
    // to reach.
    listen();
    return Role::primary;
}

void SingleInstance::listen() {
    const auto address = UnixSocketAddress::path(socketPath().native());
    if (!address) return;  // a later start finds no one to ask and leaves, as with a dead socket
    // We hold the lock, so a socket left there is a dead Kelo's.
    ::unlink(socketPath().c_str());
    // The socket is non-blocking so the `accept4` loop ends on EAGAIN instead of stalling the
    // event loop.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    // The folder already keeps others out; the socket is the user's alone too.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address->address), address->length) != 0 ||
        ::chmod(socketPath().c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    // The descriptor is stored only after bind, chmod and listen all succeed, so the destructor
    // unlinks only a socket this instance made.
    listenFD_ = fd;
    // The notifier has no Qt parent; the destructor deletes it explicitly.
    listening_ = new QSocketNotifier(listenFD_, QSocketNotifier::Read);
    connect(listening_, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
}

// Drains every pending connection on each notice. A single notice may stand for several starts at
// once.
void SingleInstance::acceptConnections() {
    for (;;) {
        const int fd = ::accept4(listenFD_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;  // EAGAIN: none waiting; anything else: the next notice tries again
        }
        // The caller is not leaked: it is parented to this instance and deletes itself when it
        // finishes.
        new Caller(fd, QPointer<SingleInstance>(this));
    }
}

// Works without `claim`: only `socketPath` is used. It returns true only when the reply line is
// exactly `ok\n`.
bool SingleInstance::askPrimaryToOpenPanel(int timeoutMs) {
    const auto address = UnixSocketAddress::path(socketPath().native());
    if (!address) return false;
    // The deadline is fixed once, so sending and reading share the budget. With a 1000 ms timeout,
    // a slow send leaves less time for the reply.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = connectUnixSocket(*address);
    if (fd < 0) return false;
    // The exchange runs in a lambda so that every early return still passes through the one
    // `close` below.
    const auto answered = [&] {
        std::size_t sent = 0;
        // Loops because a non-blocking `send` may take only part of the line.
        while (sent < kOpenPanel.size()) {
            if (!waitForSocket(fd, POLLOUT, deadline)) return false;
            const ssize_t n = ::send(fd, kOpenPanel.data() + sent, kOpenPanel.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        SingleInstanceLine answer;
        // The loop ends when the line completes or is refused. If the primary hangs up before a
        // newline, `recv` returns 0 and the result is false.
        while (answer.state() == SingleInstanceLine::State::waiting) {
            if (!waitForSocket(fd, POLLIN, deadline)) return false;
            char chunk[SingleInstanceLine::kLongest];
            const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) return false;
            answer.append(std::string_view(chunk, static_cast<std::size_t>(n)));
        }
        // A complete but different line, such as `no\n`, also gives false.
        return answer.state() == SingleInstanceLine::State::complete && answer.line() == kAnswer;
    }();
    ::close(fd);
    return answered;
}

}  // namespace kelo
