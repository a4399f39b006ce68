#pragma once

#include "core/music/MediaSource.hpp"

#include <QObject>

namespace kelo {

// The media sources as the views see them. Main thread only.
//
// Deliberately small for now: it holds the published list and announces
// changes, which is all the closed island reads. The player feeds, the
// ranking, the pin and the Safari provider arrive with the music subsystem.
class MediaSourcesModel final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const MediaSourceList& list() const { return list_; }
    // Publishes the list when it differs from the current one.
    void setList(MediaSourceList list);

signals:
    void listChanged();
    // Any published change; what observers subscribe to.
    void changed();

private:
    MediaSourceList list_;
};

}  // namespace kelo
