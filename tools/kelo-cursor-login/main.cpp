// kelo-cursor-login: the window in which the user logs in to Cursor's own web
// site. The browser engine lives only in this program, never in kelo. The
// profile is off the record (nothing on disk); it goes with the process.
// When the site sets its session cookie, the value is written once, as one
// line, to standard output (kelo's private pipe) and never anywhere else.
// The program ends when the user closes the window, or when kelo stops it.

#include "core/cursor/CursorLoginRules.hpp"
#include "core/cursor/CursorSession.hpp"

#include <QApplication>
#include <QNetworkCookie>
#include <QPointer>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <unistd.h>

namespace {

std::string addressText(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded).toStdString();
}

// What a pop-up gets: a page that is never shown and only hears the first
// address it is asked to load. An https one loads in the login view instead.
class PopUpCatcher final : public QWebEnginePage {
public:
    PopUpCatcher(QWebEngineProfile* profile, QWebEngineView* view) : QWebEnginePage(profile, view), view_(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (!heard_) {
            heard_ = true;
            if (const auto target = kelo::CursorLoginRules::popupTarget(addressText(url)); target && view_) {
                view_->load(QUrl(QString::fromStdString(*target), QUrl::StrictMode));
            }
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWebEngineView> view_;
    bool heard_ = false;
};

class LoginPage final : public QWebEnginePage {
public:
    LoginPage(QWebEngineProfile* profile, QWebEngineView* view) : QWebEnginePage(profile, view), view_(view) {}

protected:
    // Every navigation, redirects and frames included.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return kelo::CursorLoginRules::allowsNavigation(addressText(url));
    }
    QWebEnginePage* createWindow(WebWindowType) override { return new PopUpCatcher(profile(), view_); }

private:
    QWebEngineView* view_;
};

void writeWhole(const std::string& text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (n <= 0) return;  // kelo went away: nobody to tell
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing on disk, not even the graphics stack's shader caches.
    if (!qEnvironmentVariableIsSet("QT_DISABLE_SHADER_DISK_CACHE")) qputenv("QT_DISABLE_SHADER_DISK_CACHE", "1");
    if (!qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE")) qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName("kelo-cursor-login");
    QApplication::setApplicationDisplayName("Kelo");

    // No storage name: an off-the-record profile, kept in memory only.
    auto* profile = new QWebEngineProfile(&app);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);

    bool delivered = false;
    QObject::connect(profile->cookieStore(), &QWebEngineCookieStore::cookieAdded, &app,
                     [&delivered](const QNetworkCookie& cookie) {
                         if (delivered) return;
                         const std::string name = cookie.name().toStdString();
                         const std::string domain = cookie.domain().toStdString();
                         const std::string value = cookie.value().toStdString();
                         if (!kelo::CursorSession::accepts(name, domain, value)) return;
                         delivered = true;
                         writeWhole(value + "\n");
                     });

    QWebEngineView view;
    view.setPage(new LoginPage(profile, &view));
    view.setWindowTitle("Entrar no Cursor");
    view.resize(520, 680);
    view.load(QUrl(QString::fromStdString(kelo::CursorSession::loginURL()), QUrl::StrictMode));
    view.show();
    // The view (with its pages) goes before the profile, which the application holds.
    return QApplication::exec();
}
