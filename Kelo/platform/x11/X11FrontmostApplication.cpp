/*
 * Answers which application owns the focused window under an EWMH window manager, finds a window
 * of a given process, and asks the manager to activate a window. frontmost reads
 * _NET_ACTIVE_WINDOW on the root, then that window's _NET_WM_PID, WM_CLASS and application-id
 * properties, and turns the id into a display name through DesktopEntryNames, which searches the
 * folders given at construction and caches each answer. All X traffic goes over Qt's shared
 * connection, and each X method gives up with nothing or false when there is none. system() builds
 * one instance for the process from Qt's applications locations.
 */
#include "Kelo/platform/FrontmostApplication.hpp"

#include "core/app/DesktopEntry.hpp"
#include "core/text/Utf8.hpp"
#include "Kelo/platform/x11/X11Connection.hpp"
#include "Kelo/platform/x11/X11Properties.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <unordered_map>

namespace kelo {

namespace {

// The Name of an application's desktop entry, looked up in the desktop's
// applications folders once per id.
class DesktopEntryNames {
public:
    explicit DesktopEntryNames(std::vector<std::string> folders) : folders_(std::move(folders)) {}

    // A miss is cached as nullopt too, so an id without a desktop entry is not searched again. At
    // 128 entries the whole cache is dropped rather than trimmed, which bounds its size without
    // any eviction order.
    std::optional<std::string> name(const std::string& applicationID) {
        if (const auto found = cache_.find(applicationID); found != cache_.end()) return found->second;
        if (cache_.size() >= 128) cache_.clear();
        std::optional<std::string> name = lookUp(applicationID);
        cache_.emplace(applicationID, name);
        return name;
    }

private:
    std::optional<std::string> lookUp(const std::string& applicationID) const {
        // The application's default locale: the system's unless Kelo set another.
        const std::string locale = QLocale().name().toStdString();
        // File names are tried in the order DesktopEntry::fileNames gives, and for each the
        // folders in their order, so an entry in an earlier folder shadows one of the same name in
        // a later folder.
        for (const auto& fileName : DesktopEntry::fileNames(applicationID)) {
            for (const auto& folder : folders_) {
                std::ifstream file(std::filesystem::path(folder) / fileName, std::ios::binary);
                if (!file) continue;
                // At most 64 KiB is read; a longer file is cut there, and resizing to gcount keeps
                // only the bytes actually read.
                std::string text(64 * 1024, '\0');
                file.read(text.data(), static_cast<std::streamsize>(text.size()));
                text.resize(static_cast<std::size_t>(file.gcount()));
                // The first entry found is the one the desktop uses, named or not.
                return DesktopEntry::name(text, locale);
            }
        }
        return std::nullopt;
    }

    std::vector<std::string> folders_;
    std::unordered_map<std::string, std::optional<std::string>> cache_;
};

// WM_CLASS is Latin-1.
std::string utf8FromLatin1(const std::string& text) {
    // Each byte becomes the code point of the same value, so 0xE9 turns into the two UTF-8 bytes
    // C3 A9.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// EWMH source indication of a pager: window managers honour it even when
// they would refuse an application's own request.
constexpr std::uint32_t kSourcePager = 2;

class X11FrontmostApplication final : public FrontmostApplication {
public:
    explicit X11FrontmostApplication(std::vector<std::string> applicationFolders)
        : names_(std::move(applicationFolders)) {}

    std::optional<RunningApplication> frontmost() override {
        xcb_connection_t* c = X11Connection::shared();
        if (!c) return std::nullopt;
        const auto active = X11Properties::readOne32(c, X11Connection::rootWindow(),
                                                     X11Properties::atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
        // A missing property or window 0, meaning nothing has the focus, gives no frontmost
        // application.
        if (!active || *active == XCB_WINDOW_NONE) return std::nullopt;
        RunningApplication app;
        app.window = *active;
        if (const auto pid =
                X11Properties::readOne32(c, *active, X11Properties::atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
            pid && *pid > 0 && *pid <= 0x7fffffffu) {
            app.pid = static_cast<std::int32_t>(*pid);
        }
        std::optional<std::string> className;
        if (const auto wmClass = X11Properties::readWMClass(c, *active); wmClass && !wmClass->className.empty()) {
            // identifier keeps the raw Latin-1 class; only the copy used as a fallback id and name
            // is converted to UTF-8.
            app.identifier = wmClass->className;
            className = utf8FromLatin1(wmClass->className);
        }
        // GTK's id is tried before KDE's desktop-file id; the first that reads and is valid UTF-8
        // wins.
        for (const char* property : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
            auto id = X11Properties::readUTF8(c, *active, X11Properties::atom(c, property), 256);
            if (id && text::isValidUTF8(*id)) {
                app.applicationID = std::move(id);
                break;
            }
        }
        // Without either property the WM_CLASS class is used as the id, so it is looked up as a
        // desktop entry and, if none names it, also becomes the name.
        if (!app.applicationID) app.applicationID = className;
        if (app.applicationID) app.name = names_.name(*app.applicationID);
        if (!app.name) app.name = className;
        return app;
    }

    bool activate(const RunningApplication& application) override {
        xcb_connection_t* c = X11Connection::shared();
        if (!c || application.window == XCB_WINDOW_NONE) return false;
        auto* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, application.window), nullptr);
        if (!attributes) return false;  // the window is gone
        std::free(attributes);

        // The request goes to the root with both substructure masks, so the window manager rather
        // than the window receives it; data32[2] is NONE because the requester has no active
        // window of its own to name.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = application.window;
        message.type = X11Properties::atom(c, "_NET_ACTIVE_WINDOW");
        message.data.data32[0] = kSourcePager;
        message.data.data32[1] = XCB_CURRENT_TIME;
        message.data.data32[2] = XCB_WINDOW_NONE;
        xcb_send_event(c, 0, X11Connection::rootWindow(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c);
        // true only means the request was sent; the manager may still decline it.
        return true;
    }

    std::optional<RunningApplication> application(std::int32_t pid) override {
        xcb_connection_t* c = X11Connection::shared();
        if (!c || pid <= 0) return std::nullopt;
        const xcb_atom_t pidAtom = X11Properties::atom(c, "_NET_WM_PID");
        const std::vector<std::uint32_t> clients = X11Properties::read32(
            c, X11Connection::rootWindow(), X11Properties::atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        // The first window in _NET_CLIENT_LIST order whose _NET_WM_PID equals pid wins; windows
        // without the property are skipped.
        for (const std::uint32_t window : clients) {
            const auto owner = X11Properties::readOne32(c, window, pidAtom, XCB_ATOM_CARDINAL);
            if (!owner || *owner != static_cast<std::uint32_t>(pid)) continue;
            RunningApplication app;
            app.window = window;
            app.pid = pid;
            if (const auto wmClass = X11Properties::readWMClass(c, window); wmClass && !wmClass->className.empty()) {
                app.identifier = wmClass->className;
            }
            // Unlike frontmost, no application id or name is filled in here.
            return app;
        }
        return std::nullopt;
    }

    std::int32_t ownPID() const override { return static_cast<std::int32_t>(QCoreApplication::applicationPid()); }

    // What Qt writes as the class of WM_CLASS on every window it creates.
    std::optional<std::string> ownIdentifier() const override {
        QString name = QCoreApplication::applicationName();
        // Without an application name the executable's file name is used with its first letter
        // upper-cased, so a program started as /opt/app/kelo gives "Kelo".
        if (name.isEmpty()) {
            const QStringList arguments = QCoreApplication::arguments();
            if (!arguments.isEmpty()) name = QFileInfo(arguments.front()).fileName();
            if (!name.isEmpty() && name.at(0).isLower()) name[0] = name.at(0).toUpper();
        }
        if (name.isEmpty()) return std::nullopt;
        return name.toStdString();
    }

private:
    DesktopEntryNames names_;
};

}  // namespace

std::shared_ptr<FrontmostApplication> FrontmostApplication::system() {
    // Built once, on the first call, by a static initializer that C++ runs only once even across
    // threads; every later call shares this instance, its folders and its name cache.
    static const std::shared_ptr<FrontmostApplication> shared = [] {
        std::vector<std::string> folders;
        for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
            folders.push_back(folder.toStdString());
        }
        return x11(std::move(folders));
    }();
    return shared;
}

std::shared_ptr<FrontmostApplication> FrontmostApplication::x11(std::vector<std::string> applicationFolders) {
    return std::make_shared<X11FrontmostApplication>(std::move(applicationFolders));
}

}  // namespace kelo
