/*
 * Picks the application icon from its resource: the coral one only when it is chosen and its
 * resource exists, otherwise the standard one, and sets it for the whole application.
 */
#include "Kelo/app/AppIconApplier.hpp"

#include <QApplication>
#include <QFile>

namespace kelo {

namespace {
constexpr const char* kStandard = ":/icons/AppIcon.svg";
constexpr const char* kCoral = ":/icons/AppIconCoral.svg";
}  // namespace

QIcon AppIconApplier::icon(KeloAppIconChoice choice) {
    if (choice == KeloAppIconChoice::coral && QFile::exists(kCoral)) return QIcon(kCoral);
    return QIcon(kStandard);
}

void AppIconApplier::apply(KeloAppIconChoice choice) {
    QApplication::setWindowIcon(icon(choice));
}

}  // namespace kelo
