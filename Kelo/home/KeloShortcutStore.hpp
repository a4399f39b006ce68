#pragma once

#include "core/home/KeloShortcut.hpp"
#include "core/settings/DataStoring.hpp"

#include <QObject>
#include <vector>

namespace kelo {

class Defaults;
class DiagnosticsLog;

// The user's own link shortcuts, shared by the Home tab and the settings
// window. It reads the user defaults once, when it is made: the list stored
// under "kelo.shortcuts.user.v1" as data (a JSON array), read element by
// element, so one bad element is dropped alone (with a "home" log line) and
// the others stay. Changes last in memory until save(). The program's one
// belongs to KeloApplication. Main thread only.
class KeloShortcutStore final : public QObject {
    Q_OBJECT
public:
    // `log` hears the elements dropped on reading; may be null.
    explicit KeloShortcutStore(Defaults& defaults, DiagnosticsLog* log = nullptr, QObject* parent = nullptr);

    // In display order; never a built-in.
    const std::vector<KeloShortcut>& user() const { return user_; }
    void setUser(std::vector<KeloShortcut> user);

    // Writes the whole list; when it cannot be encoded the value stored
    // before stays and the answer is false.
    bool save();

signals:
    void userChanged();

private:
    DefaultsDataStore store_;
    std::vector<KeloShortcut> user_;
};

}  // namespace kelo
