/*
 * Installs Qt's Brazilian Portuguese translator into the running application, at most once while
 * it lives.
 */
#include "Kelo/platform/ToolkitTranslations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace kelo {

bool installToolkitTranslations(const QString& folder) {
    // Gone with the application that owned it.
    static QPointer<QTranslator> installed;
    // After a failed load installed stays null, so a later call tries again; the pointer also
    // clears when the application deletes its translator.
    if (installed) return true;
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_pt_BR"), from) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

}  // namespace kelo
