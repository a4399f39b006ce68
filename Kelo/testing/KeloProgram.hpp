#pragma once

#include "Kelo/testing/PrivateSession.hpp"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <string_view>

namespace kelo::testing {

// The real `kelo` as the black-box tests start it, in a private session.

// Writes a returning user's settings (the welcome seen) into the session's
// Kelo folder, with `moreValues` (`"key":{...},…`) beside them. Answers the
// file's path, or an empty one when it could not be written.
QString writeReturningUserDefaults(const PrivateSession& session, std::string_view moreValues = {});

// The session's environment for a child, with Kelo's log on stderr and the
// X11 platform.
QProcessEnvironment programEnvironment(const PrivateSession& session);

// Reads `process`'s stderr into `output`, serving this process's events
// meanwhile, until `wanted` has shown `occurrence` times, the deadline of `ms`
// (deadlineMs) has passed or the program has ended. Answers whether it showed.
bool waitForOutput(QProcess& process, QByteArray& output, const QByteArray& wanted, int ms, int occurrence = 1);

// The widest of Kelo's windows on the X server (root coordinates): the open
// panel when it is open. Empty when Kelo shows none.
QRect widestKeloWindow();

// The open panel's place once its motion has ended and its content shows
// still (settledScreenArea): a loaded machine or a sanitizer takes longer than
// the motion, and a click before then can miss. Empty when no panel opened.
QRect settledKeloPanel();

// Ends a running program as a logout does (SIGTERM), serving events while it stops.
void stopProgram(QProcess& process, int ms = 20000);

}  // namespace kelo::testing
