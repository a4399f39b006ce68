#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

namespace kelo::testing {

// Waits up to `ms` (deadlineMs) for `process` to end while this process keeps
// handling its own events: the program may be waiting on us (xclip reading our
// clipboard).
// Answers whether it ended. QProcess::waitForFinished alone answers false both
// on a timeout and when the end was already seen by the event loop, so a loop
// on it alone can spin forever.
bool finishServing(QProcess& process, int ms = 10000);

// What a helper program did.
struct HelperRun {
    bool finished = false;  // false: it did not end in time and was killed
    int exitCode = -1;
    QByteArray output;  // its standard output
};

// Runs `program` to its end (at most `ms`, then it is killed), writing `input`
// to it, while this process keeps handling its events.
HelperRun runServing(const QString& program, const QStringList& args, const QByteArray& input = {}, int ms = 10000);

// The pointer and keyboard as a user would use them: xdotool with `args`.
// Answers whether xdotool ended with success.
bool xdotool(const QStringList& args);

// The ids of the visible windows titled exactly `title`, as xdotool finds them.
QStringList windowsNamed(const QString& title);

// The window's outer place and size as the X server has them (xwininfo).
QRect windowGeometry(const QString& id);

// What the screen shows in `area` (root coordinates), as `import` grabs it;
// null when the grab failed.
QImage screenArea(const QRect& area);

// The screen in `area` once it has stopped changing: two grabs `quietMs`
// apart alike, within the deadline of `ms` (deadlineMs). A window that opens
// or a panel that grows on a loaded machine is done before a test reads it
// or clicks in it. Null when it kept changing.
QImage settledScreenArea(const QRect& area, int ms = 5000, int quietMs = 150);

// Another program copies `text` to an X selection ("clipboard" or "primary");
// xclip stays in the background to serve it until something else is copied.
bool xclipCopy(const QByteArray& text, const char* selection = "clipboard");

// Another program reads the clipboard in `type` (a target such as
// "UTF8_STRING" or "image/png"); empty when nothing came.
QByteArray xclipRead(const char* type);

}  // namespace kelo::testing
