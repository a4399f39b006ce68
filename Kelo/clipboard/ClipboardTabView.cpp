/*
 * Builds the clipboard tab: a header with search, colour picker, kind filter and a more menu, a
 * banner box, a scrolling list of item rows or an empty-state view in its place, and a status
 * footer. User actions call model setters. The model's change signals drive the refresh methods,
 * which turn model state into text and visibility through the ClipboardTabPresentation functions.
 * Rows are built in batches as the list nears its bottom, reused by item id across refreshes, and
 * kept alive while dragged. Clearing history inserts a confirmation view above the list, which
 * removes itself through its done callback.
 */
#include "Kelo/clipboard/ClipboardTabView.hpp"

#include "core/clipboard/ColorHex.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardRowView.hpp"
#include "Kelo/clipboard/ClipboardStyle.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/kit/HoverHighlight.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFilledBox.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloOverflowScroll.hpp"
#include "Kelo/kit/KeloSearchField.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/kit/SymbolView.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kelo {

namespace {

namespace T = ClipboardTabPresentation;

// Passes the explicit length, so the view need not be null-terminated and embedded bytes are kept.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The kind menu's face: the filter symbol, filled and bright while a filter is on.
class KindMenuButton final : public KeloHoverButton {
public:
    // The fixed 26×22 size matches the plain header icon buttons; the hover highlight is installed
    // with the value 11.
    explicit KindMenuButton(QWidget* parent) : KeloHoverButton(parent) {
        setFixedSize(26, 22);
        HoverHighlight::install(this, 11);
    }
    // Symbol, colour and tooltip all come from the presentation layer, so the button's look
    // follows the model's filter. The tooltip doubles as the accessible name, and update()
    // repaints because paintEvent draws from these fields.
    void setFilter(ClipboardKindFilter filter) {
        symbol_ = T::kindMenuSymbol(filter);
        color_ = T::kindMenuIsFiltered(filter) ? KeloColor::primary() : KeloColor::secondary();
        const QString help = qt(T::kindMenuTooltip(filter));
        setToolTip(help);
        setAccessibleName(help);
        update();
    }
    const std::string& symbol() const { return symbol_; }

protected:
    // The button has no text of its own: its whole face is the stored symbol, 14 points, centred
    // in the widget.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        SymbolImage::paintCentred(painter, QRectF(rect()).center(), 14, symbol_, color_);
    }

private:
    // Defaults shown only until the first setFilter call; the tab calls it from refreshKind during
    // construction.
    std::string symbol_ = "line.3.horizontal.decrease.circle";
    QColor color_ = KeloColor::secondary();
};

// A plain text button: its title, small, brighter under the pointer.
class TextButton final : public KeloHoverButton {
public:
    TextButton(const QString& title, QWidget* parent) : KeloHoverButton(parent) {
        setText(title);
        setFont(keloFont(11));
    }
    // Just wide enough for the title plus 2 pixels, and one line tall; with no title it shrinks to
    // 2 pixels wide.
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
    }
    // Equal to sizeHint so a crowded footer layout cannot squeeze the title below its text width.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        // Full primary colour while hovered or pressed, otherwise primary darkened with factor
        // 115.
        painter.setPen(isHovering() || isDown() ? KeloColor::primary() : KeloColor::primary().darker(115));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// Opens a menu under its button, its right edge on the button's, so it stays over the panel.
void popUnder(QMenu* menu, QWidget* button) {
    // The menu's size hint is read before it opens so its width can be subtracted from the
    // button's.
    const QSize size = menu->sizeHint();
    // With a 26-pixel button and a 120-pixel menu, the point is (−94, button height + 2) in button
    // coordinates: the right edges line up and the menu sits 2 pixels below.
    menu->popup(button->mapToGlobal(QPoint(button->width() - size.width(), button->height() + 2)));
}

}  // namespace

// Creates a plain eyedropper button owned by parent. Each click asks the model to capture a
// colour.
KeloIconButton* ColorPickerButton::make(ClipboardModel& model, double size, QWidget* parent) {
    auto* button = new KeloIconButton("eyedropper", size, KeloIconButton::Look::plain, parent);
    button->setSymbolPointSize(ColorHex::eyedropperIconSize);
    button->setSymbolWeight(SymbolImage::Weight::regular);
    button->setHelpText(QStringLiteral("Capturar cor"));
    // The QPointer turns null if the model is destroyed first, so a late click does nothing
    // instead of touching a dead object.
    QPointer<ClipboardModel> target(&model);
    QObject::connect(button, &QAbstractButton::clicked, button, [target] {
        if (target) target->pickColor();
    });
    return button;
}

// MARK: clear confirmation

ClipboardClearConfirmView::ClipboardClearConfirmView(ClipboardModel& model, std::function<void()> onDone,
                                                     QWidget* parent)
    : QWidget(parent),
      model_(&model),
      onDone_(std::move(onDone)) {
    // Lays out a title, a wrapping message, an optional include-pinned checkbox, then Cancel and
    // Erase pills aligned left by a trailing stretch.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    title_ = new QLabel(this);
    ClipboardStyle::styleLabel(*title_, keloFont(14, QFont::DemiBold), KeloColor::primary());
    layout->addWidget(title_);
    message_ = new QLabel(this);
    ClipboardStyle::styleLabel(*message_, keloFont(11), KeloColor::secondary());
    message_->setWordWrap(true);
    layout->addWidget(message_);
    includeBox_ = new QCheckBox(this);
    includeBox_->setFont(keloFont(11));
    // Without focus, keyboard activation inside the panel does not land on the checkbox.
    includeBox_->setFocusPolicy(Qt::NoFocus);
    // Both WindowText and Text are set so the checkbox label shows in the secondary colour
    // whichever role the style uses.
    QPalette palette = includeBox_->palette();
    palette.setColor(QPalette::WindowText, KeloColor::secondary());
    palette.setColor(QPalette::Text, KeloColor::secondary());
    includeBox_->setPalette(palette);
    layout->addWidget(includeBox_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    cancel_ = new KeloPillButton(qt(T::cancelTitle), this);
    erase_ = new KeloPillButton(qt(T::eraseTitle), this);
    buttons->addWidget(cancel_);
    buttons->addWidget(erase_);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The checkbox is the only writer of includePinned_, and refresh re-reads it, so the wording
    // follows the choice.
    connect(includeBox_, &QCheckBox::toggled, this, [this](bool on) {
        includePinned_ = on;
        refresh();
    });
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        if (onDone_) onDone_();
    });
    // Erase clears with the current include-pinned choice, then calls onDone_. In the tab that
    // callback destroys this view, so it must be the last step.
    connect(erase_, &QAbstractButton::clicked, this, [this] {
        if (model_) model_->clearAll(includePinned_);
        if (onDone_) onDone_();
    });
    // Keeps the counts in the title and message current if items change while the confirmation is
    // open.
    connect(&model, &ClipboardModel::itemsChanged, this, &ClipboardClearConfirmView::refresh);
    refresh();
}

// Returns null while the checkbox is hidden, which happens when the presentation gives no
// include-pinned title, for example when nothing is pinned.
QCheckBox* ClipboardClearConfirmView::includePinnedBox() const {
    return includeBox_->isHidden() ? nullptr : includeBox_;
}

// Goes through the checkbox so the toggled slot updates includePinned_ and the text. When the
// state is already on, toggled does not fire and nothing changes.
void ClipboardClearConfirmView::setIncludePinned(bool on) {
    includeBox_->setChecked(on);
}

void ClipboardClearConfirmView::refresh() {
    if (!model_) return;
    // pinnedCount is signed; it is clamped at 0 before the cast, so −1 becomes 0 rather than
    // wrapping to a huge size_t.
    const std::size_t pinned = static_cast<std::size_t>(std::max<std::int64_t>(0, model_->pinnedCount()));
    const ClipboardClearConfirmation confirmation =
        T::clearConfirmation(model_->items().size(), pinned, includePinned_);
    title_->setText(qt(confirmation.title));
    message_->setText(qt(confirmation.message));
    // The checkbox text and visibility both hang on the same optional, so a missing title also
    // hides the box.
    includeBox_->setText(confirmation.includePinnedTitle ? qt(*confirmation.includePinnedTitle) : QString());
    includeBox_->setVisible(confirmation.includePinnedTitle.has_value());
}

void ClipboardClearConfirmView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Paints its own rounded, filled background with radius 10 behind the child widgets.
    KeloFilledBox::paintRoundedFill(painter, rect(), 10, KeloColor::fill());
}

// MARK: tab

ClipboardTabView::ClipboardTabView(ClipboardModel& model, std::function<void()> onOpenSettings, QWidget* parent)
    : QWidget(parent),
      model_(&model),
      onOpenSettings_(std::move(onOpenSettings)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Body order: header at 0, banner box at 1, content host at 2, footer at 3. setConfirmingClear
    // relies on this order.
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 4, 0, 0);
    body_->setSpacing(6);
    body_->addWidget(makeHeader());

    // The model's banner, and above it the line on where the history is kept
    // while it does not reach the disk the usual way; each shows while set.
    bannerBox_ = new KeloFilledBox(KeloColor::fillHover(), 8, this);
    auto* banner = new QVBoxLayout(bannerBox_);
    banner->setContentsMargins(12, 8, 12, 8);
    banner->setSpacing(4);
    storageBannerLabel_ = new QLabel(bannerBox_);
    bannerLabel_ = new QLabel(bannerBox_);
    for (QLabel* label : {storageBannerLabel_, bannerLabel_}) {
        ClipboardStyle::styleLabel(*label, keloFont(11), KeloColor::primary());
        label->setWordWrap(true);
        banner->addWidget(label);
    }
    body_->addWidget(bannerBox_);

    // The confirmation goes here (index 2) while shown.
    contentHost_ = new QWidget(this);
    auto* host = new QVBoxLayout(contentHost_);
    host->setContentsMargins(0, 0, 0, 0);
    host->setSpacing(0);
    // Created without a parent and handed to the scroll area. Its layout always ends with a
    // stretch, which ensureRows inserts before.
    listContent_ = new QWidget;
    listLayout_ = new QVBoxLayout(listContent_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(1);
    listLayout_->addStretch(1);
    list_ = new KeloOverflowScroll(listContent_, contentHost_);
    host->addWidget(list_);
    // Stretch factor 1 gives the list or empty state all spare height, leaving header, banners and
    // footer at their natural size.
    body_->addWidget(contentHost_, 1);
    body_->addWidget(makeFooter());

    // Scrolling near the bottom builds more rows. The range change also fires when new rows have
    // not yet filled the viewport, so batches keep coming until the list overflows or every item
    // has a row.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ClipboardTabView::buildMoreIfNeeded);
    connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ClipboardTabView::buildMoreIfNeeded);
    connect(&model, &ClipboardModel::itemsChanged, this, &ClipboardTabView::refresh);
    connect(&model, &ClipboardModel::queryChanged, this, &ClipboardTabView::refreshQuery);
    connect(&model, &ClipboardModel::kindFilterChanged, this, &ClipboardTabView::refreshKind);
    connect(&model, &ClipboardModel::bannerChanged, this, &ClipboardTabView::refreshBanner);
    connect(&model, &ClipboardModel::storageBannerChanged, this, &ClipboardTabView::refreshBanner);
    // Settings and active-state changes can alter the footer, the empty state and the visible
    // items, so they take the full refresh.
    connect(&model, &ClipboardModel::settingsChanged, this, &ClipboardTabView::refresh);
    connect(&model, &ClipboardModel::activeChanged, this, &ClipboardTabView::refresh);
    connect(&model, &ClipboardModel::copyFlashChanged, this, &ClipboardTabView::refreshCopied);
    // refreshQuery and refreshKind each end in refresh, so rows, content and footer are built here
    // without a separate call.
    refreshQuery();
    refreshKind();
    refreshBanner();
}

QWidget* ClipboardTabView::makeHeader() {
    auto* header = new QWidget(this);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // Keeps the inner line edit and clear button; refreshQuery writes to both directly.
    auto* searchBox = new KeloSearchField(qt(T::searchPrompt), header);
    searchField_ = searchBox->field();
    clearSearchButton_ = searchBox->clearButton();
    layout->addWidget(searchBox, 1);

    colorPickerButton_ = ColorPickerButton::make(*model_, ColorHex::headerButtonSize, header);
    layout->addWidget(colorPickerButton_, 0, Qt::AlignVCenter);

    auto* kind = new KindMenuButton(header);
    kindButton_ = kind;
    kindMenu_ = new QMenu(kindButton_);
    for (ClipboardKindFilter filter : allClipboardKindFilters) {
        // One action per filter in allClipboardKindFilters. The check of model_ before use guards
        // against an action firing after the model is gone.
        kindMenu_->addAction(QString::fromStdString(label(filter)), this, [this, filter] {
            if (model_) model_->setKindFilter(filter);
        });
    }
    layout->addWidget(kindButton_, 0, Qt::AlignVCenter);

    moreButton_ = new KeloIconButton("ellipsis.circle", 26, KeloIconButton::Look::plain, header);
    moreButton_->setSymbolWeight(SymbolImage::Weight::regular);
    moreButton_->setAccessibleName(QStringLiteral("Mais"));
    moreMenu_ = new QMenu(moreButton_);
    moreMenu_->addAction(qt(T::pastePlainTextTitle), this, [this] {
        if (model_) model_->pastePlainTextFromCurrentPasteboard();
    });
    moreMenu_->addSeparator();
    // Clear all does not clear at once; it only shows the confirmation view.
    moreMenu_->addAction(qt(T::clearAllTitle), this, [this] { setConfirmingClear(true); });
    moreMenu_->addAction(qt(T::settingsTitle), this, [this] {
        if (onOpenSettings_) onOpenSettings_();
    });
    layout->addWidget(moreButton_, 0, Qt::AlignVCenter);

    // textEdited fires only on user edits, not on setText, so refreshQuery writing the model's
    // query back into the field does not loop into setQuery.
    connect(searchField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (model_) model_->setQuery(text.toStdString());
    });
    connect(clearSearchButton_, &QAbstractButton::clicked, this, [this] {
        // Setting an empty query makes refreshQuery empty the field and hide this button.
        if (model_) model_->setQuery({});
    });
    connect(kindButton_, &QAbstractButton::clicked, this, [this] { popUnder(kindMenu_, kindButton_); });
    connect(moreButton_, &QAbstractButton::clicked, this, [this] { popUnder(moreMenu_, moreButton_); });
    return header;
}

QWidget* ClipboardTabView::makeFooter() {
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // A small orange dot before the status text, hidden for the plain counts state by
    // refreshFooter.
    footerDot_ = new SymbolView("circle.fill", 6, KeloColor::orange(), SymbolImage::Weight::regular, footer);
    layout->addWidget(footerDot_, 0, Qt::AlignVCenter);
    footerLabel_ = new QLabel(footer);
    ClipboardStyle::styleLabel(*footerLabel_, keloFont(11), KeloColor::tertiary());
    // Ignored horizontal policy stops long status text from widening the footer. The full text
    // stays reachable through the tooltip set in refreshFooter.
    footerLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(footerLabel_, 1);
    // Starts with no title; refreshFooter fills and shows it only when the footer offers an
    // action. Its only action re-enables recording.
    footerAction_ = new TextButton(QString(), footer);
    layout->addWidget(footerAction_, 0, Qt::AlignVCenter);
    connect(footerAction_, &QAbstractButton::clicked, this, [this] {
        if (model_) model_->setRecordingEnabled(true);
    });
    return footer;
}

void ClipboardTabView::setConfirmingClear(bool on) {
    // Returning on an unchanged state prevents a second confirmation view or a double delete.
    if (on == confirmingClear_) return;
    confirmingClear_ = on;
    if (on) {
        confirmation_ = new ClipboardClearConfirmView(
            *model_, [this] { setConfirmingClear(false); }, this);
        // Inserted at index 2, between the banner box and the content host, so it appears above
        // the list and pushes it down.
        body_->insertWidget(2, confirmation_);
    } else if (confirmation_) {
        // Its own button is still running: it goes when control returns.
        confirmation_->hide();
        confirmation_->deleteLater();
        confirmation_ = nullptr;
    }
}

void ClipboardTabView::refresh() {
    // Rows come first because refreshContent tests whether visible_ is empty, and refreshRows sets
    // visible_.
    refreshRows();
    refreshContent();
    refreshFooter();
}

void ClipboardTabView::refreshQuery() {
    if (!model_) return;
    const QString query = QString::fromStdString(model_->query());
    // Writing only on a difference avoids resetting the cursor and selection while the user types.
    if (searchField_->text() != query) searchField_->setText(query);
    clearSearchButton_->setVisible(!query.isEmpty());
    refresh();
}

void ClipboardTabView::refreshKind() {
    if (!model_) return;
    // The cast holds because kindButton_ is always the KindMenuButton made in makeHeader.
    static_cast<KindMenuButton*>(kindButton_)->setFilter(model_->kindFilter());
    refresh();
}

void ClipboardTabView::refreshBanner() {
    if (!model_) return;
    const auto& banner = model_->banner();
    const auto& storage = model_->storageBanner();
    bannerLabel_->setText(banner ? QString::fromStdString(*banner) : QString());
    bannerLabel_->setVisible(banner.has_value());
    storageBannerLabel_->setText(storage ? QString::fromStdString(*storage) : QString());
    storageBannerLabel_->setVisible(storage.has_value());
    // The box hides only when both messages are absent; each label shows alone when only its own
    // message is set.
    bannerBox_->setVisible(banner.has_value() || storage.has_value());
}

void ClipboardTabView::refreshContent() {
    if (!model_) return;
    // The content state comes from recording, pause, an empty history and an empty filtered list,
    // so the presentation can tell "nothing recorded" from "nothing matches".
    content_ = T::content(model_->recordingEnabled(), model_->paused(), model_->items().empty(), visible_.empty());
    const auto empty = T::emptyState(content_);
    // A state with no empty-state description means the list is shown and any old empty view is
    // discarded.
    if (!empty) {
        if (emptyState_) {
            emptyState_->hide();
            emptyState_->deleteLater();
            emptyState_ = nullptr;
        }
        shownEmpty_.reset();
        list_->show();
        return;
    }
    list_->hide();
    // The same state as the view already shown keeps that view, so repeated refreshes do not
    // rebuild it.
    if (shownEmpty_ == content_ && emptyState_) return;
    if (emptyState_) {
        emptyState_->hide();
        emptyState_->deleteLater();
    }
    std::function<void()> action;
    // The action is attached only when the description has a title; its only effect is to turn
    // recording on. It captures its own copy of model_ and checks it before use.
    if (empty->actionTitle) {
        action = [model = model_] {
            if (model) model->setRecordingEnabled(true);
        };
    }
    emptyState_ = new EmptyStateView(empty->symbol, empty->title, empty->detail, empty->actionTitle, std::move(action),
                                     contentHost_);
    // Added after the hidden list in the host layout, so it takes the list's place.
    contentHost_->layout()->addWidget(emptyState_);
    shownEmpty_ = content_;
}

void ClipboardTabView::refreshFooter() {
    if (!model_) return;
    const ClipboardFooter footer = T::footer(model_->recordingEnabled(), model_->paused(), model_->items().size(),
                                             model_->pinnedCount(), model_->retentionDays());
    footerLabel_->setText(QString::fromStdString(footer.text));
    footerLabel_->setToolTip(footerLabel_->text());
    // Colours: tertiary for counts, secondary when recording is off, orange when paused.
    footerDot_->setVisible(footer.kind != ClipboardFooter::Kind::counts);
    QColor color = KeloColor::tertiary();
    if (footer.kind == ClipboardFooter::Kind::recordingOff) color = KeloColor::secondary();
    if (footer.kind == ClipboardFooter::Kind::paused) color = KeloColor::orange();
    QPalette palette = footerLabel_->palette();
    palette.setColor(QPalette::WindowText, color);
    footerLabel_->setPalette(palette);
    footerAction_->setText(footer.actionTitle ? QString::fromStdString(*footer.actionTitle) : QString());
    footerAction_->setVisible(footer.actionTitle.has_value());
    // Text changes alter TextButton's size hint, so the layout is told to re-measure.
    footerAction_->updateGeometry();
}

void ClipboardTabView::refreshRows() {
    if (!model_) return;
    visible_ = model_->visibleItems();
    // Keeps as many rows as were built before, at least rowBatch, but never more than the visible
    // items. With 120 built and 80 visible this gives 80, so scrolled-in rows are not lost on
    // refresh.
    const std::size_t keep = std::min(visible_.size(), std::max<std::size_t>(rowBatch, rows_.size()));
    std::vector<ClipboardRowView*> rows;
    std::map<UUID, ClipboardRowView*> byID;
    rows.reserve(keep);
    for (std::size_t i = 0; i < keep; ++i) {
        const ClipboardItem& item = visible_[i];
        ClipboardRowView* row = nullptr;
        // Reused rows are taken out of rowsByID_ and get the fresh item. Whatever is left in the
        // old map afterwards has no place in the new list and is dropped.
        if (auto found = rowsByID_.find(item.id); found != rowsByID_.end()) {
            row = found->second;
            rowsByID_.erase(found);
            row->setItem(item);
        } else {
            row = makeRow(item);
        }
        rows.push_back(row);
        byID[item.id] = row;
    }
    // Must follow the loop: only rows not claimed above are still in rowsByID_.
    for (auto& [id, row] : rowsByID_) dropRow(row);
    rows_ = std::move(rows);
    rowsByID_ = std::move(byID);
    placeRows();
}

ClipboardRowView* ClipboardTabView::makeRow(const ClipboardItem& item) {
    auto* row = new ClipboardRowView(*model_, item, listContent_);
    // Every row's connection sweeps all of listContent_'s children, so the end of any drag deletes
    // every retired row whose drag has ended.
    connect(row, &ClipboardRowView::dragFinished, this, [this] {
        // A row kept for its drag goes now that the drag is over.
        for (QObject* child : listContent_->children()) {
            auto* other = qobject_cast<ClipboardRowView*>(child);
            if (other && other->property("kelo.retired").toBool() && !other->isDragging()) other->deleteLater();
        }
    });
    return row;
}

void ClipboardTabView::dropRow(ClipboardRowView* row) {
    // Taken out of the layout and hidden at once. Deletion is deferred, or for a dragged row
    // postponed, because the row may still be handling an event.
    listLayout_->removeWidget(row);
    row->hide();
    // A row whose drag is under way must outlive the drag: it goes when the drag ends.
    if (row->isDragging()) {
        // The flag is what the dragFinished sweep in makeRow looks for. The row has already left
        // rowsByID_, so it is never reused.
        row->setProperty("kelo.retired", true);
        return;
    }
    row->deleteLater();
}

void ClipboardTabView::placeRows() {
    // The rows in list order, then the stretch that keeps them at the top.
    while (QLayoutItem* item = listLayout_->takeAt(0)) delete item;
    for (ClipboardRowView* row : rows_) {
        listLayout_->addWidget(row);
        row->show();
    }
    listLayout_->addStretch(1);
}

void ClipboardTabView::ensureRows(std::size_t count) {
    if (!model_) return;
    const std::size_t target = std::min(count, visible_.size());
    if (target <= rows_.size()) return;
    for (std::size_t i = rows_.size(); i < target; ++i) {
        ClipboardRowView* row = makeRow(visible_[i]);
        rows_.push_back(row);
        rowsByID_[visible_[i].id] = row;
        // count() − 1 is the trailing stretch, so new rows go after the existing rows and before
        // it, keeping them packed at the top.
        listLayout_->insertWidget(listLayout_->count() - 1, row);
        row->show();
    }
}

void ClipboardTabView::buildMoreIfNeeded() {
    // Nothing to do once every visible item has a row; this also ends the range-change cascade.
    if (rows_.size() >= visible_.size()) return;
    const QScrollBar* bar = list_->verticalScrollBar();
    // Within a screenful of the last made row: the next batch.
    if (bar->maximum() - bar->value() <= list_->viewport()->height()) ensureRows(rows_.size() + rowBatch);
}

void ClipboardTabView::refreshCopied() {
    // Only built rows are told; rows built later start from the model's current copy state, since
    // each gets the model.
    for (ClipboardRowView* row : rows_) row->refreshCopied();
}

}  // namespace kelo
