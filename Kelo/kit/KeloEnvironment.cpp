/*
 * Stores each environment value as a dynamic property on the widget a setter is given, and answers
 * a read by walking from a widget up its parent chain to the first widget that holds that
 * property. A setter does nothing when the value is unchanged. A real change is announced by
 * sending a once-registered event type to the root and each of its descendants, then repainting
 * the root. A read that finds nothing falls back to solid rendering, or to false for the switches.
 */
#include "Kelo/kit/KeloEnvironment.hpp"

#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

namespace kelo::KeloEnvironment {

namespace {

constexpr const char* kRendering = "keloSurfaceRendering";
constexpr const char* kReduceTransparency = "keloReduceTransparency";
constexpr const char* kReduceMotion = "keloReduceMotion";
constexpr const char* kCompactVisible = "keloIslandCompactVisible";

// The nearest widget wins: a value set on an inner widget hides the same value set on any of its
// ancestors. A null widget yields an invalid QVariant.
QVariant lookUp(const QWidget* widget, const char* name) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        // The values are dynamic properties: a widget that has none is passed without
        // searching the properties its class declares, name by name.
        if (w->dynamicPropertyNames().isEmpty()) continue;
        QVariant value = w->property(name);
        if (value.isValid()) return value;
    }
    return {};
}

void set(QWidget* root, const char* name, const QVariant& value) {
    if (root == nullptr) return;
    const QVariant old = root->property(name);
    // An unset property reads as invalid, so the first set always goes through. For example,
    // setting reduceMotion to false on a fresh root still notifies the tree.
    if (old.isValid() && old == value) return;
    root->setProperty(name, value);
    notifyTree(root);
}

}  // namespace

SurfaceRendering rendering(const QWidget* widget) {
    const QVariant value = lookUp(widget, kRendering);
    return value.isValid() ? static_cast<SurfaceRendering>(value.toInt()) : SurfaceRendering::solid;
}

bool reduceTransparency(const QWidget* widget) {
    return lookUp(widget, kReduceTransparency).toBool();
}
bool reduceMotion(const QWidget* widget) {
    return lookUp(widget, kReduceMotion).toBool();
}
bool islandCompactVisible(const QWidget* widget) {
    return lookUp(widget, kCompactVisible).toBool();
}

void setRendering(QWidget* root, SurfaceRendering value) {
    set(root, kRendering, static_cast<int>(value));
}
void setReduceTransparency(QWidget* root, bool on) {
    set(root, kReduceTransparency, on);
}
void setReduceMotion(QWidget* root, bool on) {
    set(root, kReduceMotion, on);
}
void setIslandCompactVisible(QWidget* root, bool visible) {
    set(root, kCompactVisible, visible);
}

QEvent::Type changeEventType() {
    // The type is registered once, on the first call, so every sender and every receiver compares
    // against the same number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void notifyTree(QWidget* root) {
    if (root == nullptr) return;
    QEvent event(changeEventType());
    QCoreApplication::sendEvent(root, &event);
    // findChildren searches recursively, so grandchildren are reached too. Each child gets its own
    // event object.
    for (QWidget* child : root->findChildren<QWidget*>()) {
        QEvent childEvent(changeEventType());
        QCoreApplication::sendEvent(child, &childEvent);
    }
    root->update();
}

}  // namespace kelo::KeloEnvironment
