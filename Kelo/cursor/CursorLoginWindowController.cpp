#include "Kelo/cursor/CursorLoginWindowController.hpp"

#include "core/cursor/CursorLoginRules.hpp"
#include "core/cursor/CursorSession.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/nowplaying/AdapterLocation.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/platform/ChildProcess.hpp"

#include <filesystem>

namespace kelo {

namespace {

// Starts the login program as a child process and turns its output into cookie values for the
// owner. The output parser is used only on the reader thread; its events, and the exit, are posted
// to the main thread. There, value events pass a second validity check before `onCookie_`, and
// every other event is logged by its size alone. `window_` is a generation counter: `show`,
// `ended` and `closeAndWipe` each raise it, so callbacks left over from an earlier window are
// ignored. `findProgram` looks through absolute folders for the program's executable.
constexpr const char* loginLogCategory = "cursor";

// Why a line was dropped, by its size only: the line may hold a session.
std::string droppedLine(const CursorLoginOutput::Event& event) {
    using Kind = CursorLoginOutput::Event::Kind;
    // Only the byte count goes into the log, never the line's text.
    const std::string size = text::formatInteger(static_cast<long long>(event.size));
    switch (event.kind) {
        case Kind::invalid:
            return "janela de login: linha inválida ignorada (" + size + " bytes)";
        case Kind::overlong:
            return "janela de login: linha longa demais ignorada (" + size + " bytes)";
        case Kind::extra:
            return "janela de login: linha a mais ignorada (" + size + " bytes)";
        case Kind::value:
            break;
    }
    // Value events are not dropped lines, so they get an empty string.
    return {};
}

}  // namespace

CursorLoginWindowController::CursorLoginWindowController(Program program, MainExecutor& main, DiagnosticsLog& log,
                                                         std::function<void(std::string)> onCookie,
                                                         std::function<void()> onClosed)
    : program_(std::move(program)),
      main_(main),
      log_(log),
      onCookie_(std::move(onCookie)),
      onClosed_(std::move(onClosed)) {}

CursorLoginWindowController::~CursorLoginWindowController() {
    // The child is stopped before `alive_` expires; callbacks posted after that point return
    // without touching this object.
    closeAndWipe();
    alive_.reset();
}

bool CursorLoginWindowController::show() {
    // A window that is already running counts as shown, and no second process is started.
    if (handle_) return true;
    // Example: with `window_` at 3 this window is 4; a later `closeAndWipe` makes it 5, and a late
    // exit from window 4 is then ignored in `ended`.
    const unsigned long long window = ++window_;
    failed_ = false;
    const std::weak_ptr<int> alive = alive_;
    if (program_.executable.empty()) {
        log_.error(loginLogCategory, std::string("janela de login: programa ") + programName + " ausente");
        failed_ = true;
        // `ended` runs later on the main thread with no handle, so nothing more is logged, but
        // `failed_` is set and `onClosed_` still runs.
        main_.post([this, alive, window] {
            if (alive.lock()) ended(window, true);
        });
        return false;
    }

    // The reader thread alone touches the parser; what it finds goes to the main thread.
    auto output = std::make_shared<CursorLoginOutput>();
    // These run on the reader thread, which may outlive this object: they
    // touch it only on the main thread, once `alive` says it is still there.
    MainExecutor* main = &main_;
    const auto deliver = [this, main, alive, window](std::vector<CursorLoginOutput::Event> events) {
        if (events.empty()) return;
        main->post([this, alive, window, events = std::move(events)] {
            if (!alive.lock()) return;
            for (const auto& event : events) {
                // Stops mid-batch once the window was closed, wiped or replaced, so values from an
                // old window never reach `onCookie_`.
                if (window != window_ || !handle_) return;
                if (event.kind != CursorLoginOutput::Event::Kind::value) {
                    log_.error(loginLogCategory, droppedLine(event));
                    continue;
                }
                // Checked again where it lands: nothing else vouches for it.
                if (!CursorSession::isValidCookieValue(event.value)) continue;
                if (onCookie_) onCookie_(event.value);
            }
        });
    };
    ChildProcess::Handle::Handlers handlers;
    handlers.output = [output, deliver](std::string_view chunk) { deliver(output->feed(chunk)); };
    handlers.error = [](std::string_view) {};  // the engine's chatter: read so it never blocks, then dropped
    // `finish` flushes any output still buffered in the parser. Its post is queued before the one
    // for the exit.
    handlers.exited = [this, main, alive, window, output, deliver](ChildProcess::Handle::Exit exit) {
        deliver(output->finish());
        // A child killed by a signal, or one ending with a non-zero status, counts as failed.
        const bool failed = exit.signalled || exit.status != 0;
        main->post([this, alive, window, failed] {
            if (alive.lock()) ended(window, failed);
        });
    };
    ChildProcess::Options options;
    options.killGrace = program_.killGrace;
    auto started = ChildProcess::Handle::start(program_.executable, program_.arguments, std::move(handlers), options);
    if (!started) {
        log_.error(loginLogCategory, "janela de login: não abriu (" + started.error() + ")");
        failed_ = true;
        main_.post([this, alive, window] {
            if (alive.lock()) ended(window, true);
        });
        return false;
    }
    handle_ = std::move(started.value());
    log_.log(loginLogCategory, "janela de login aberta");
    return true;
}

void CursorLoginWindowController::ended(unsigned long long window, bool failed) {
    // Each window ends at most once: `window_` is raised right after, so a second call for the
    // same window returns here.
    if (window != window_) return;  // closed and wiped meanwhile, or a later window
    ++window_;
    // With no handle the start had failed and was logged then, so only `onClosed_` runs.
    const bool ran = handle_ != nullptr;  // else it never started, which was logged then
    handle_.reset();
    if (failed) failed_ = true;
    if (ran) {
        if (failed) {
            log_.error(loginLogCategory, "janela de login: o programa terminou com erro");
        } else {
            log_.log(loginLogCategory, "janela de login fechada");
        }
    }
    if (onClosed_) onClosed_();
}

void CursorLoginWindowController::closeAndWipe() {
    // Raising the counter even when no child is running makes any pending output or exit callback
    // for the current window stale.
    ++window_;
    if (!handle_) return;
    handle_->stop();
    handle_.reset();
    log_.log(loginLogCategory, "janela de login fechada pelo Kelo");
}

std::optional<std::string> CursorLoginWindowController::findProgram(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        // Empty and relative folders are skipped, so only absolute paths are ever probed.
        if (folder.empty() || !std::filesystem::path(folder).is_absolute()) continue;
        const std::string path = (std::filesystem::path(folder) / programName).string();
        if (AdapterLocation::probeFileSystem(path) == AdapterLocation::Entry::executable) return path;
    }
    return std::nullopt;
}

}  // namespace kelo
