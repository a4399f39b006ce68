#pragma once

#include "core/clipboard/ClipboardItem.hpp"
#include "core/clipboard/ClipboardTabPresentation.hpp"
#include "core/support/UUID.hpp"

#include <functional>
#include <map>
#include <optional>
#include <QPointer>
#include <QWidget>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QVBoxLayout;

namespace kelo {

class ClipboardModel;
class ClipboardRowView;
class EmptyStateView;
class KeloIconButton;
class KeloOverflowScroll;
class KeloPillButton;
class SymbolView;

// The eyedropper: a round icon button ("Capturar cor") that starts the
// model's colour pick. 26 points in the Clipboard tab's header, 22 on Home.
namespace ColorPickerButton {
KeloIconButton* make(ClipboardModel& model, double size, QWidget* parent);
}

// The inline "Limpar o histórico?" card: how many entries go, a box to take
// the pinned ones too (only when there are any), "Cancelar" and "Apagar".
// The box starts unticked each time the card is made.
class ClipboardClearConfirmView final : public QWidget {
    Q_OBJECT
public:
    ClipboardClearConfirmView(ClipboardModel& model, std::function<void()> onDone, QWidget* parent = nullptr);

    bool includePinned() const { return includePinned_; }
    void setIncludePinned(bool on);
    QLabel* titleLabel() const { return title_; }
    QLabel* messageLabel() const { return message_; }
    // Null while nothing is pinned.
    QCheckBox* includePinnedBox() const;
    KeloPillButton* cancelButton() const { return cancel_; }
    KeloPillButton* eraseButton() const { return erase_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<ClipboardModel> model_;
    std::function<void()> onDone_;
    bool includePinned_ = false;
    QLabel* title_ = nullptr;
    QLabel* message_ = nullptr;
    QCheckBox* includeBox_ = nullptr;
    KeloPillButton* cancel_ = nullptr;
    KeloPillButton* erase_ = nullptr;
};

// The Clipboard tab: the header (search, eyedropper, kind menu, more menu),
// the model's banner, the clear confirmation, then the history or why it is
// empty, and a footer with the recording state or the counts. It keeps only
// whether the clear confirmation shows; the search and the filter live in the
// model. Rows are made as the list scrolls toward them.
class ClipboardTabView final : public QWidget {
    Q_OBJECT
public:
    // Rows made at first and at each step as the list nears its last made row.
    static constexpr int rowBatch = 24;

    ClipboardTabView(ClipboardModel& model, std::function<void()> onOpenSettings, QWidget* parent = nullptr);

    bool confirmingClear() const { return confirmingClear_; }
    void setConfirmingClear(bool on);
    ClipboardTabContent content() const { return content_; }

    QLineEdit* searchField() const { return searchField_; }
    KeloIconButton* clearSearchButton() const { return clearSearchButton_; }
    KeloIconButton* colorPickerButton() const { return colorPickerButton_; }
    QAbstractButton* kindButton() const { return kindButton_; }
    QMenu* kindMenu() const { return kindMenu_; }
    KeloIconButton* moreButton() const { return moreButton_; }
    QMenu* moreMenu() const { return moreMenu_; }
    QWidget* bannerBox() const { return bannerBox_; }
    QLabel* bannerLabel() const { return bannerLabel_; }
    QLabel* storageBannerLabel() const { return storageBannerLabel_; }
    // Null while not confirming.
    ClipboardClearConfirmView* clearConfirmation() const { return confirmation_; }
    // The empty state while one shows, else null.
    EmptyStateView* emptyState() const { return emptyState_; }
    KeloOverflowScroll* list() const { return list_; }
    // The rows made so far, in list order (fewer than the visible entries until scrolled).
    const std::vector<ClipboardRowView*>& rows() const { return rows_; }
    std::size_t visibleCount() const { return visible_.size(); }
    SymbolView* footerDot() const { return footerDot_; }
    QLabel* footerLabel() const { return footerLabel_; }
    QAbstractButton* footerAction() const { return footerAction_; }

    // Makes rows until `count` (or every visible entry) exist.
    void ensureRows(std::size_t count);

private:
    QWidget* makeHeader();
    QWidget* makeFooter();
    void refresh();
    void refreshQuery();
    void refreshKind();
    void refreshBanner();
    void refreshContent();
    void refreshRows();
    void refreshFooter();
    void refreshCopied();
    void placeRows();
    void buildMoreIfNeeded();
    ClipboardRowView* makeRow(const ClipboardItem& item);
    void dropRow(ClipboardRowView* row);

    QPointer<ClipboardModel> model_;
    std::function<void()> onOpenSettings_;
    bool confirmingClear_ = false;
    ClipboardTabContent content_ = ClipboardTabContent::list;
    std::vector<ClipboardItem> visible_;
    std::vector<ClipboardRowView*> rows_;
    std::map<UUID, ClipboardRowView*> rowsByID_;

    QVBoxLayout* body_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    KeloIconButton* clearSearchButton_ = nullptr;
    KeloIconButton* colorPickerButton_ = nullptr;
    QAbstractButton* kindButton_ = nullptr;
    QMenu* kindMenu_ = nullptr;
    KeloIconButton* moreButton_ = nullptr;
    QMenu* moreMenu_ = nullptr;
    QWidget* bannerBox_ = nullptr;
    QLabel* bannerLabel_ = nullptr;
    QLabel* storageBannerLabel_ = nullptr;
    ClipboardClearConfirmView* confirmation_ = nullptr;
    QWidget* contentHost_ = nullptr;
    EmptyStateView* emptyState_ = nullptr;
    std::optional<ClipboardTabContent> shownEmpty_;
    KeloOverflowScroll* list_ = nullptr;
    QWidget* listContent_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    SymbolView* footerDot_ = nullptr;
    QLabel* footerLabel_ = nullptr;
    QAbstractButton* footerAction_ = nullptr;
};

}  // namespace kelo
