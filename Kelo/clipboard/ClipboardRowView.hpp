#pragma once

#include "core/clipboard/ClipboardItem.hpp"
#include "core/clipboard/ClipboardRowPresentation.hpp"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;
class QMenu;

namespace kelo {

class KeloLinesLabel;
class ClipboardModel;
class KeloAnimatedValue;
class KeloIconButton;

// The 32-point square at the start of a row: the thumbnail, a swatch of a
// colour code or the kind's symbol, under the green "copied" flash.
class ClipboardRowLeadingView final : public QWidget {
    Q_OBJECT
public:
    explicit ClipboardRowLeadingView(QWidget* parent = nullptr);
    ~ClipboardRowLeadingView() override;

    void setContent(ClipboardRowLeading leading, QImage thumbnail);
    // The flash fades over 0.12 s, or comes and goes at once under Reduce Motion.
    void setCopied(bool copied, bool reduceMotion);
    const ClipboardRowLeading& leading() const { return leading_; }
    bool showsCopied() const { return copied_; }
    double flashOpacity() const;
    QSize sizeHint() const override;
    // The square without the flash, drawn into `box`.
    void paintBase(QPainter& painter, const QRectF& box) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ClipboardRowLeading leading_;
    QImage thumbnail_;
    bool copied_ = false;
    KeloAnimatedValue* flash_;
};

// One entry of the Clipboard tab: the leading square, the preview (two lines
// at most) over the facts line, and the pin and delete buttons while hovered
// (the pin also while pinned). A click uses the entry; dragging it out hands
// it to another program while the panel is held open; the context menu
// copies, pastes, pins and deletes. An entry whose files are all gone is
// drawn at half opacity and cannot be copied or pasted from the menu.
class ClipboardRowView final : public QWidget {
    Q_OBJECT
public:
    ClipboardRowView(ClipboardModel& model, ClipboardItem item, QWidget* parent = nullptr);

    const ClipboardItem& item() const { return item_; }
    // A new copy of the entry (the list was rebuilt); evaluated again when it differs.
    void setItem(const ClipboardItem& item);
    // Evaluates everything the row shows from the model again.
    void refresh();
    // The copied flash alone, after the model's flash changed.
    void refreshCopied();

    bool isHovering() const { return hovering_; }
    bool allMissing() const { return allMissing_; }
    bool isDragging() const { return dragging_; }
    double rowOpacity() const { return ClipboardRowPresentation::opacity(allMissing_); }
    ClipboardRowLeadingView* leadingView() const { return leading_; }
    KeloLinesLabel* previewLabel() const { return preview_; }
    QString metaText() const { return metaText_; }
    KeloIconButton* pinButton() const { return pinButton_; }
    KeloIconButton* deleteButton() const { return deleteButton_; }
    // The context menu as it would open now (the caller owns it).
    QMenu* makeContextMenu();
    // What follows the pointer during a drag: the square and one line of preview, 220 points at most.
    QPixmap dragPreview() const;

    // Hovering as the pointer does (tests drive it without a pointer).
    void setHovering(bool hovering);

signals:
    // A drag out of the row ended (the list may now drop a row it kept for it).
    void dragFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyButtons();
    void applyOpacity();
    void startDrag();

    QPointer<ClipboardModel> model_;
    ClipboardItem item_;
    bool hovering_ = false;
    bool allMissing_ = false;
    bool dragging_ = false;
    std::optional<QPoint> pressedAt_;
    QString previewText_;
    QString metaText_;
    ClipboardRowLeadingView* leading_ = nullptr;
    KeloLinesLabel* preview_ = nullptr;
    QLabel* meta_ = nullptr;
    KeloIconButton* pinButton_ = nullptr;
    KeloIconButton* deleteButton_ = nullptr;
};

}  // namespace kelo
