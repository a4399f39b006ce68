#pragma once

#include "core/settings/KeloSettingsCatalog.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/settings/PermissionGuideView.hpp"
#include "Kelo/settings/SettingsFocusSequence.hpp"
#include "Kelo/settings/SettingsPageContext.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QDialog>
#include <QPointer>

class QListWidget;
class QStackedWidget;

namespace kelo {

class KeloSearchField;
class KeloSettingsPage;
class Scheduler;
class ShellPreferencesModel;

// The pages the window shows, made by the composition root.
struct SettingsPages {
    // One factory per tab; a tab without one shows an empty page with its title.
    std::map<SettingsTab, SettingsPageFactory> tabs;
    // The Debug sheet's content; an empty page without one.
    SettingsPageFactory debug;
};

// What the window needs of the composition root.
struct SettingsViewServices {
    SettingsViewState::Sources state;
    // Calls `onChange` (with `context` alive) each time the login item is switched.
    std::function<void(QObject* context, std::function<void()> onChange)> watchLoginItem;
    // The permission guide's buttons (restart, copy).
    PermissionGuideView::Actions permissionGuide;
};

// A hairline of the settings window, white at 12 %: one pixel wide when
// `vertical`, one pixel high otherwise.
QWidget* settingsDivider(QWidget* parent, bool vertical);

// The whole settings window: a sidebar 200 wide with the search field and the
// tab list, a divider, and the detail, which shows the selected tab's page or,
// while the search field holds words, the search results. It follows
// SettingsNavigation (tab, sheets, the option to focus) and writes back when
// the user picks a tab or a result. Drawn on the settings surface with the
// user's surface style and opacity, followed live. Main thread.
class SettingsView final : public KeloSettingsWindowSurface {
    Q_OBJECT
public:
    SettingsView(ShellPreferencesModel& prefs, SettingsNavigation& navigation, Scheduler& scheduler,
                 SettingsViewServices services, SettingsPages pages, QWidget* parent = nullptr);
    ~SettingsView() override;

    static constexpr int sidebarWidth = 200;
    static constexpr const char* searchPrompt = "Buscar nos Ajustes";
    static constexpr const char* noResultsTitle = "Nada encontrado";
    static constexpr const char* noResultsHelp = "Tente outra palavra: felpo, atalho, letra, notch, clipboard.";

    // A tab whose page is not built yet: an empty page with the tab's title.
    static KeloSettingsPage* emptyPage(SettingsTab tab);
    // The title of the results card: "Nada encontrado", "1 resultado", "N resultados".
    static std::string resultsTitle(std::size_t count);

    QString searchQuery() const;
    void setSearchQuery(const QString& query);
    // Clears the search and brings the entry's tab and option forward.
    void openSearchResult(const KeloSettingsEntry& entry);
    // Return in the search field: the first result, if any.
    void openFirstResult();
    // The one way into the hidden Debug sheet (the General footer's Alt-click
    // and its keyboard form); a page without the view does the same with
    // `context.navigation.setShowDebug(true)`.
    void openDebugSheet() { navigation_.setShowDebug(true); }

    KeloSearchField* searchField() const { return searchField_; }
    QListWidget* tabList() const { return tabList_; }
    bool showsResults() const;
    // The shown tab's page, and the tab it was built for.
    QWidget* page() const { return page_; }
    SettingsTab pageTab() const { return pageTab_; }
    KeloSettingsPage* resultsPage() const { return results_; }
    QDialog* debugSheet() const { return debugSheet_; }
    QDialog* permissionGuideSheet() const { return guideSheet_; }
    SettingsViewState& state() { return *state_; }
    const SettingsFocusSequence& focusSequence() const { return *focus_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Sheet { debug, permissionGuide };

    QWidget* makeSidebar();
    void queryChanged();
    void rebuildResults();
    void showTab(SettingsTab tab);
    void userPicked(int row);
    void focusChanged(std::optional<KeloSettingsOptionID> option);
    void syncSheet(Sheet sheet);
    void safariOptIn();
    void applySurface();
    void syncLogin();

    ShellPreferencesModel& prefs_;
    SettingsNavigation& navigation_;
    SettingsViewServices services_;
    SettingsPages pages_;
    // The sidebar's rows: every tab, then the optional ones that have a page.
    std::vector<SettingsTabInfo> listed_;
    std::unique_ptr<SettingsViewState> state_;
    std::unique_ptr<SettingsFocusSequence> focus_;

    KeloSearchField* searchField_ = nullptr;
    QListWidget* tabList_ = nullptr;
    QStackedWidget* detail_ = nullptr;
    QWidget* pageHost_ = nullptr;
    QWidget* page_ = nullptr;
    SettingsTab pageTab_ = SettingsTab::general;
    KeloSettingsPage* results_ = nullptr;
    QWidget* resultsCard_ = nullptr;
    QPointer<QDialog> debugSheet_;
    QPointer<QDialog> guideSheet_;
    bool selectingTab_ = false;
    bool shownOnce_ = false;
};

}  // namespace kelo
