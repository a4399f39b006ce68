#pragma once

#include "core/support/Date.hpp"

#include <optional>
#include <QObject>
#include <string>

namespace kelo {

// What the island reads of the focus timer, the meeting alerts and keep-awake.
// Those features are held back in this version, so nothing implements these
// yet and the island is never given one; the segments that read them are
// complete all the same. Each announces its changes with `changed()`.

class IslandPomodoroSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Not idle: running or paused.
    virtual bool isActive() const = 0;
    virtual bool isPaused() const = 0;
    // The focus phase, as opposed to a short or long break.
    virtual bool isFocusPhase() const = 0;
    virtual std::string clockText() const = 0;
signals:
    void changed();
};

class IslandMeetingSource : public QObject {
    Q_OBJECT
public:
    struct Meeting {
        std::string title;
        Date start;
    };
    using QObject::QObject;
    virtual std::optional<Meeting> nextMeeting() const = 0;
signals:
    void changed();
};

class IslandCaffeineSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isOn() const = 0;
signals:
    void changed();
};

}  // namespace kelo
