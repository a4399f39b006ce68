#pragma once

#include <QWidget>
#include <vector>

namespace kelo {

class KeloIconButton;
class KeloSettingsPage;
class ModuleRegistry;
class SettingsSwitch;

// The Modules page's card: a switch per configurable module (Home is never
// listed: always on, always first) and the arrows that change the tab order,
// which is also the order of the Ctrl+1…Ctrl+9 tab keys. Every change goes to
// the registry; the rows are built again from it each time it publishes.
// Main thread.
class ModulesSettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* cardTitle = "Módulos (a ordem define Ctrl+1, Ctrl+2…)";
    static constexpr const char* helpText = "Marque os que quer usar; as setas mudam a ordem.";

    explicit ModulesSettingsView(ModuleRegistry& registry, QWidget* parent = nullptr);

    // The whole page: one card holding this view.
    static KeloSettingsPage* makePage(ModuleRegistry& registry);

    struct Row {
        SettingsSwitch* toggle = nullptr;
        KeloIconButton* up = nullptr;
        KeloIconButton* down = nullptr;
    };
    const std::vector<Row>& rows() const { return rows_; }

private:
    void rebuild();

    ModuleRegistry& registry_;
    QWidget* rowsHost_ = nullptr;
    std::vector<Row> rows_;
};

}  // namespace kelo
