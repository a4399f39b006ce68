#pragma once

#include <memory>
#include <QObject>
#include <string>

class QSocketNotifier;

namespace kelo {

// Tells when the entries of one folder change and when the folder itself goes
// away, through inotify. Costs nothing while the folder is quiet. Main thread only.
class FolderWatch final : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // Watches `path`, dropping any earlier watch. False (and nothing watched)
    // when the folder cannot be watched: missing, not a folder, no permission,
    // or the user's inotify watches are used up.
    bool start(const std::string& path);
    void stop();
    bool isWatching() const;

signals:
    // An entry appeared, went away, was renamed or finished being written.
    void changed();
    // The folder itself was deleted or moved (renamed too); the watch has ended.
    void vanished();

private:
    void readEvents();

    int descriptor_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kelo
