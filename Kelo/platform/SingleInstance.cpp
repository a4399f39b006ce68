#include "Kelo/platform/SingleInstance.hpp"

#include "core/support/AtomicFile.hpp"
#include "Kelo/platform/SingleInstanceLine.hpp"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <QPointer>
#include <QSocketNotifier>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kelo {

namespace {

constexpr std::string_view kOpenPanel = "open-panel\n";
constexpr std::string_view kAnswer = "ok\n";

// The socket's address, or nothing when the path does not fit in one.
std::optional<sockaddr_un> addressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof(address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

// Waits for `events` on `fd` until `deadline`; false on time-out or error.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd watched{fd, events, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready > 0) return (watched.revents & events) != 0;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// One caller of the primary: reads its line, answers, and goes.
class Caller final : public QObject {
public:
    Caller(int fd, QPointer<SingleInstance> owner) : QObject(owner.data()), fd_(fd), owner_(std::move(owner)) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &Caller::read);
    }
    ~Caller() override { ::close(fd_); }

private:
    void read() {
        char chunk[SingleInstanceLine::kLongest];
        const ssize_t got = ::recv(fd_, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (got <= 0) return finish();  // gone before a whole line
        const auto state = request_.append(std::string_view(chunk, static_cast<std::size_t>(got)));
        if (state == SingleInstanceLine::State::waiting) return;
        if (state == SingleInstanceLine::State::complete && request_.line() == kOpenPanel && owner_ &&
            owner_->onOpenPanelRequest) {
            owner_->onOpenPanelRequest();
            (void)::send(fd_, kAnswer.data(), kAnswer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        }
        finish();
    }
    void finish() {
        notifier_->setEnabled(false);
        deleteLater();
    }

    int fd_;
    QSocketNotifier* notifier_ = nullptr;
    QPointer<SingleInstance> owner_;
    SingleInstanceLine request_;
};

}  // namespace

SingleInstance::SingleInstance(std::filesystem::path runtimeFolder, QObject* parent)
    : QObject(parent),
      folder_(std::move(runtimeFolder)) {}

SingleInstance::~SingleInstance() {
    delete listening_;
    if (listenFD_ >= 0) {
        ::close(listenFD_);
        ::unlink(socketPath().c_str());
    }
    if (lockFD_ >= 0) ::close(lockFD_);
}

std::filesystem::path SingleInstance::defaultRuntimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        return std::filesystem::path(runtime) / "Kelo";
    }
    return std::filesystem::path("/tmp") / ("kelo-" + std::to_string(::getuid()));
}

SingleInstance::Role SingleInstance::claim() {
    if (!AtomicFile::createPrivateDirectories(folder_)) return Role::unavailable;
    lockFD_ = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFD_ < 0) return Role::unavailable;
    if (::flock(lockFD_, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(lockFD_);
        lockFD_ = -1;
        return taken ? Role::secondary : Role::unavailable;
    }
    listen();
    return Role::primary;
}

void SingleInstance::listen() {
    const auto address = addressOf(socketPath());
    if (!address) return;  // a later start finds no one to ask and leaves, as with a dead socket
    // We hold the lock, so a socket left there is a dead Kelo's.
    ::unlink(socketPath().c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    // The folder already keeps others out; the socket is the user's alone too.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
        ::chmod(socketPath().c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    listenFD_ = fd;
    listening_ = new QSocketNotifier(listenFD_, QSocketNotifier::Read);
    connect(listening_, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
}

void SingleInstance::acceptConnections() {
    for (;;) {
        const int fd = ::accept4(listenFD_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;  // EAGAIN: none waiting; anything else: the next notice tries again
        }
        new Caller(fd, QPointer<SingleInstance>(this));
    }
}

bool SingleInstance::askPrimaryToOpenPanel(int timeoutMs) {
    const auto address = addressOf(socketPath());
    if (!address) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const auto answered = [&] {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
            if (errno != EINPROGRESS && errno != EAGAIN) return false;
            if (!waitFor(fd, POLLOUT, deadline)) return false;
            int error = 0;
            socklen_t size = sizeof(error);
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
        }
        std::size_t sent = 0;
        while (sent < kOpenPanel.size()) {
            if (!waitFor(fd, POLLOUT, deadline)) return false;
            const ssize_t n = ::send(fd, kOpenPanel.data() + sent, kOpenPanel.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        SingleInstanceLine answer;
        while (answer.state() == SingleInstanceLine::State::waiting) {
            if (!waitFor(fd, POLLIN, deadline)) return false;
            char chunk[SingleInstanceLine::kLongest];
            const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) return false;
            answer.append(std::string_view(chunk, static_cast<std::size_t>(n)));
        }
        return answer.state() == SingleInstanceLine::State::complete && answer.line() == kAnswer;
    }();
    ::close(fd);
    return answered;
}

}  // namespace kelo
