/*
 * Links the login window to the keyring and the model. The window controller calls back with each
 * cookie value it accepts, or once the window is gone. A valid value is stored on the model's I/O
 * queue, so a keyring waiting on an unlock prompt never holds the main thread. The outcome is
 * posted back to the main thread, where it sets the status line, refreshes the model only when the
 * value was stored, and closes the window. Deleting the session takes the same route and ends with
 * the model forgetting it. The weak `alive_` pointer makes any late callback do nothing once the
 * flow is destroyed.
 */
#include "Kelo/cursor/CursorLoginFlow.hpp"

#include "core/cursor/CursorSession.hpp"
#include "core/cursor/CursorSessionStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/cursor/CursorModel.hpp"

namespace kelo {

CursorLoginFlow::CursorLoginFlow(CursorModel& model, std::shared_ptr<CursorSessionStore> sessions,
                                 CursorLoginWindowController::Program program, MainExecutor& main, DiagnosticsLog& log,
                                 QObject* parent)
    : QObject(parent),
      model_(model),
      sessions_(std::move(sessions)),
      main_(main),
      window_(
          std::move(program), main, log, [this](std::string value) { receivedCookie(std::move(value)); },
          [this] { windowClosed(); }) {}

CursorLoginFlow::~CursorLoginFlow() {
    // Expiring `alive_` first means any store or delete result still queued for the main thread
    // returns without touching this object.
    alive_.reset();
    window_.closeAndWipe();
}

void CursorLoginFlow::setStatus(std::string status) {
    status_ = std::move(status);
    emit changed();
}

void CursorLoginFlow::openLoginWindow() {
    if (window_.isOpen()) return;
    if (window_.show()) {
        setStatus(openText);
    } else {
        setStatus(couldNotOpenText);
    }
}

void CursorLoginFlow::closeAndWipe() {
    if (!window_.isOpen()) return;
    window_.closeAndWipe();
    emit changed();
}

void CursorLoginFlow::windowClosed() {
    // A window whose program failed to start or exited with an error gets the could-not-open text,
    // whatever the earlier status said.
    if (window_.failed()) {
        setStatus(couldNotOpenText);
    } else {
        emit changed();
    }
}

void CursorLoginFlow::receivedCookie(std::string value) {
    // While one store is in flight, further cookies are dropped, so the keyring is written at most
    // once at a time.
    if (storing_ || !CursorSession::isValidCookieValue(value)) return;
    storing_ = true;
    // The keyring may wait on an unlock prompt: never on this thread.
    const std::weak_ptr<int> alive = alive_;
    const bool queued =
        model_.ioQueue().async([sessions = sessions_, main = &main_, alive, this, value = std::move(value)] {
            // With no session store there is no keyring: the result is "unavailable" and nothing
            // is stored.
            CursorSessionStoring result = CursorSessionStoring::unavailable("sem chaveiro");
            if (sessions) result = sessions->storeSession(value);
            main->post([alive, this, result] {
                if (!alive.lock()) return;
                storing_ = false;
                switch (result.kind) {
                    case CursorSessionStoring::Kind::stored:
                        setStatus(storedText);
                        model_.refresh(true);
                        break;
                    case CursorSessionStoring::Kind::locked:
                        setStatus(lockedText);
                        break;
                    case CursorSessionStoring::Kind::unavailable:
                        setStatus(noKeyringText);
                        break;
                }
                // The window is closed on every outcome, stored or not, so the value is not kept
                // anywhere else.
                closeAndWipe();
            });
        });
    // When the queue refuses the job, nothing will ever clear the flag, so it is cleared here and
    // a later cookie can try again.
    if (!queued) storing_ = false;
}

void CursorLoginFlow::deleteSession() {
    const std::weak_ptr<int> alive = alive_;
    model_.ioQueue().async([sessions = sessions_, main = &main_, alive, this] {
        // With no store, only the model forgets the session.
        if (sessions) sessions->deleteSession();
        main->post([alive, this] {
            if (!alive.lock()) return;
            model_.forgetSession();
            setStatus(deletedText);
        });
    });
}

}  // namespace kelo
