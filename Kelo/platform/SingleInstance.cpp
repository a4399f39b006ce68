#include "Kelo/platform/SingleInstance.hpp"

#include "core/support/AtomicFile.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace kelo {

namespace {

constexpr const char* kOpenPanel = "open-panel\n";
constexpr const char* kAnswer = "ok\n";
constexpr qint64 kLongestRequest = 64;

}  // namespace

SingleInstance::SingleInstance(std::filesystem::path runtimeFolder, QObject* parent)
    : QObject(parent),
      folder_(std::move(runtimeFolder)) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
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
    // We hold the lock, so a socket left there is a dead Kelo's.
    const QString name = QString::fromStdString(socketPath().string());
    QLocalServer::removeServer(name);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(name)) {
        connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    }
    return Role::primary;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QPointer<SingleInstance> self(this);
        connect(socket, &QLocalSocket::readyRead, socket, [self, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kLongestRequest) socket->abort();
                return;
            }
            const QByteArray request = socket->readLine(kLongestRequest);
            if (request == kOpenPanel && self && self->onOpenPanelRequest) {
                self->onOpenPanelRequest();
                socket->write(kAnswer);
            }
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::askPrimaryToOpenPanel(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath().string()));
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kOpenPanel);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    }
    return socket.readLine(kLongestRequest) == kAnswer;
}

}  // namespace kelo
