/*
 * Implements DesktopFiles with freedesktop facilities: QFile::moveToTrash for the Trash, the
 * Opener for folders, and an asynchronous D-Bus ShowItems call for revealing. Revealing opens the
 * parent folder through the Opener when there is no connected bus or when the call comes back as
 * an error. The Opener lives in a shared_ptr so the pending reply handler can hold only a weak
 * reference; if the FreedesktopFiles is gone before the reply, the fallback does nothing.
 */
#include "Kelo/platform/DesktopFiles.hpp"

#include "Kelo/platform/SessionBus.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFile>
#include <QString>
#include <QUrl>

namespace kelo {

namespace {

QString qtPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

// An empty Opener is replaced by one that calls QDesktopServices::openUrl, so `opener_` is never
// empty.
FreedesktopFiles::FreedesktopFiles(std::shared_ptr<SessionBus> bus, Opener opener)
    : bus_(std::move(bus)),
      opener_(std::make_shared<Opener>(
          opener ? std::move(opener) : Opener([](const QUrl& url) { return QDesktopServices::openUrl(url); }))) {}

bool FreedesktopFiles::moveToTrash(const std::filesystem::path& file) {
    return QFile::moveToTrash(qtPath(file));
}

void FreedesktopFiles::revealFile(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    // Weak, so a reply arriving after this object is destroyed finds no Opener and opens nothing.
    std::weak_ptr<Opener> opener = opener_;
    auto openFolderInstead = [opener, folder] {
        if (auto open = opener.lock()) (*open)(QUrl::fromLocalFile(qtPath(folder)));
    };
    if (!bus_ || !bus_->connection().isConnected()) {
        openFolderInstead();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(fileManagerService, fileManagerPath, fileManagerService,
                                                       QStringLiteral("ShowItems"));
    // ShowItems takes a list of fully encoded file URIs, e.g. a space becomes %20, and an empty
    // second string.
    call << QStringList{QUrl::fromLocalFile(qtPath(file)).toString(QUrl::FullyEncoded)} << QString();
    QDBusConnection bus = bus_->connection();
    // The watcher has no parent; it is freed by the deleteLater in its own finished handler, which
    // also uses it as the connection's context.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), nullptr);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [openFolderInstead](QDBusPendingCallWatcher* w) {
                         // An error reply covers both a refusing file manager and a name with no
                         // owner, since the bus itself answers with an error then.
                         if (QDBusPendingReply<> reply = *w; reply.isError()) openFolderInstead();
                         w->deleteLater();
                     });
}

bool FreedesktopFiles::openFolder(const std::filesystem::path& folder) {
    return (*opener_)(QUrl::fromLocalFile(qtPath(folder)));
}

}  // namespace kelo
