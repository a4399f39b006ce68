#pragma once

#include "core/home/KeloUserShortcuts.hpp"

#include <functional>
#include <optional>
#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelo {

class KeloIconButton;
class KeloSettingsPage;
class KeloShortcutStore;

// The Atalhos page: Home's link shortcuts in Home's order (the built-ins
// first, locked; then the user's, each with a remove button) and a card to
// add one from a name and a link. A refused input shows its reason and keeps
// what was typed; the reason stays until the next addition that works. Every
// change goes to the one store and is saved at once. Main thread.
class ShortcutsSettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* listTitle = "Atalhos da Home";
    static constexpr const char* listHelp = "Aparecem na Home, nesta ordem. Os dois primeiros são fixos.";
    static constexpr const char* addTitle = "Adicionar atalho";
    static constexpr const char* linkPlaceholder = "Link (ex.: example.com)";
    static constexpr const char* noLink = "sem link";

    // `newID` makes the id of each added shortcut (KeloUserShortcuts::newID unless a test says otherwise).
    explicit ShortcutsSettingsView(KeloShortcutStore& store, std::function<std::string()> newID = {},
                                   QWidget* parent = nullptr);

    static KeloSettingsPage* makePage(KeloShortcutStore& store);

    // Adds what the fields hold, or shows why not.
    void submit();

    struct Row {
        std::string id;
        QLabel* title = nullptr;
        QLabel* link = nullptr;
        KeloIconButton* remove = nullptr;  // a user's shortcut
        QWidget* lock = nullptr;  // a built-in
    };
    const std::vector<Row>& rows() const { return rows_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* linkField() const { return link_; }
    QPushButton* addButton() const { return add_; }
    // Shown only while an addition was refused.
    QWidget* errorRow() const { return errorRow_; }
    QLabel* errorLabel() const { return errorText_; }
    std::optional<KeloShortcutInputError> error() const { return error_; }

private:
    void rebuildList();
    void remove(const std::string& id);
    void setError(std::optional<KeloShortcutInputError> error);

    KeloShortcutStore& store_;
    std::function<std::string()> newID_;
    QWidget* listCard_ = nullptr;
    QWidget* listHost_ = nullptr;
    std::vector<Row> rows_;
    QLineEdit* name_ = nullptr;
    QLineEdit* link_ = nullptr;
    QPushButton* add_ = nullptr;
    QWidget* errorRow_ = nullptr;
    QLabel* errorText_ = nullptr;
    std::optional<KeloShortcutInputError> error_;
};

}  // namespace kelo
