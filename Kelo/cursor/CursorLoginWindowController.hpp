#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelo {

class DiagnosticsLog;
class MainExecutor;

namespace ChildProcess {
class Handle;
}

// The Cursor login window: the program kelo-cursor-login, started and watched
// with its own pipes. The session value comes back only through its standard
// output, as one line, is checked again here and is never logged; standard
// error is read and dropped. Both callbacks run on the main thread: `onCookie`
// at most once a window, `onClosed` once when the window ends by itself (the
// user closed it, the program failed or could not start). Main thread only.
class CursorLoginWindowController final {
public:
    static constexpr const char* programName = "kelo-cursor-login";

    struct Program {
        std::string executable;  // empty: not found, the window cannot open
        std::vector<std::string> arguments = {};
        double killGrace = 2;  // SIGTERM, then SIGKILL this many seconds later
    };

    CursorLoginWindowController(Program program, MainExecutor& main, DiagnosticsLog& log,
                                std::function<void(std::string)> onCookie, std::function<void()> onClosed);
    // Closes and wipes a window still open, without `onClosed`.
    ~CursorLoginWindowController();
    CursorLoginWindowController(const CursorLoginWindowController&) = delete;
    CursorLoginWindowController& operator=(const CursorLoginWindowController&) = delete;

    // Opens the window. False when the program could not start; `onClosed`
    // follows then too. Does nothing while the window is open.
    bool show();
    // Ends the program (SIGTERM, then SIGKILL after the grace), and with it its
    // in-memory profile; `onClosed` is not called, nor anything still on its way.
    void closeAndWipe();

    bool isOpen() const { return handle_ != nullptr; }
    // The last window could not open or ended in error (a crash, an exit
    // status other than 0, no program); cleared by show().
    bool failed() const { return failed_; }

    // The program beside the executable, else in the install's helper folder:
    // the first of `folders` holding an executable `programName`. Only
    // absolute folders count.
    static std::optional<std::string> findProgram(const std::vector<std::string>& folders);

private:
    void ended(unsigned long long window, bool failed);

    Program program_;
    MainExecutor& main_;
    DiagnosticsLog& log_;
    std::function<void(std::string)> onCookie_;
    std::function<void()> onClosed_;
    std::unique_ptr<ChildProcess::Handle> handle_;
    // Which window a posted job belongs to; a stale one does nothing.
    unsigned long long window_ = 0;
    bool failed_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kelo
