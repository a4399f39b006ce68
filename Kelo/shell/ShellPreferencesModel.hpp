#pragma once

#include "core/shell/ShellPreferencesStore.hpp"

#include <functional>
#include <QObject>

namespace kelo {

// The single owner of the current shell preferences. Every change goes through
// update(): clamp, and only when the result differs, publish, save, then onChange.
class ShellPreferencesModel final : public QObject {
    Q_OBJECT
public:
    explicit ShellPreferencesModel(ShellPreferencesStore store, QObject* parent = nullptr);

    const ShellPreferences& prefs() const { return prefs_; }
    const ShellPreferencesStore& store() const { return store_; }

    void update(const std::function<void(ShellPreferences&)>& change);

    std::function<void(const ShellPreferences&)> onChange;

signals:
    void prefsChanged(const kelo::ShellPreferences& prefs);

private:
    ShellPreferencesStore store_;
    ShellPreferences prefs_;
};

}  // namespace kelo
