/*
 * Draws one clipboard history row. On the left is a square holding a thumbnail, a colour swatch or
 * a symbol, with a green check flashed over it when the item is copied. Beside it sit two preview
 * lines, a meta line, and pin and delete buttons chosen from the hover and pin state.
 * ClipboardRowView pulls everything it shows from the model in refresh(), leaves the choices to
 * ClipboardRowPresentation, and sends clicks, menu actions, pin and delete back to the model. A
 * left press moved past the drag distance starts a drag, during which DragHold keeps the panel
 * open; a press released inside the row uses the item.
 */
#include "Kelo/clipboard/ClipboardRowView.hpp"

#include "core/text/RelativeDateFormatter.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardStyle.hpp"
#include "Kelo/kit/KeloAnimation.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloFilledBox.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloLinesLabel.hpp"
#include "Kelo/kit/SymbolImage.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kelo {

namespace {

namespace Row = ClipboardRowPresentation;

// One formatter for every row, made when the first row needs it (it loads locale data).
const text::RelativeDateFormatter& relativeDates() {
    // A function-local static, so it is built once on first use, and C++ makes that initialisation
    // thread-safe.
    static const text::RelativeDateFormatter formatter("pt_BR");
    return formatter;
}

QColor swatchColor(const ColorComponents& c) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue));
}

QColor systemGreen() {
    return QColor(52, 199, 89);
}

// Keeps the panel open while a row is dragged out; lets it go however the drag ends.
class DragHold {
public:
    // The hold is requested only if the model exists and has a handler. The destructor releases it
    // at scope end, however exec() returned.
    explicit DragHold(ClipboardModel* model) : model_(model) {
        if (model_ && model_->requestDragHold) model_->requestDragHold(true);
    }
    ~DragHold() {
        if (model_ && model_->requestDragHold) model_->requestDragHold(false);
    }
    DragHold(const DragHold&) = delete;
    DragHold& operator=(const DragHold&) = delete;

private:
    // A QPointer becomes null if the model is destroyed during the drag, and the destructor then
    // skips the release.
    QPointer<ClipboardModel> model_;
};

}  // namespace

// MARK: leading square

ClipboardRowLeadingView::ClipboardRowLeadingView(QWidget* parent)
    : QWidget(parent),
      flash_(new KeloAnimatedValue(0, this)) {
    setFixedSize(static_cast<int>(Row::leadingSize), static_cast<int>(Row::leadingSize));
    // Every animation step repaints the square.
    flash_->onChange = [this] { update(); };
}

ClipboardRowLeadingView::~ClipboardRowLeadingView() = default;

QSize ClipboardRowLeadingView::sizeHint() const {
    return {static_cast<int>(Row::leadingSize), static_cast<int>(Row::leadingSize)};
}

void ClipboardRowLeadingView::setContent(ClipboardRowLeading leading, QImage thumbnail) {
    leading_ = std::move(leading);
    thumbnail_ = std::move(thumbnail);
    update();
}

void ClipboardRowLeadingView::setCopied(bool copied, bool reduceMotion) {
    // Returns early when the state is unchanged, so repeated refreshes do not restart the flash.
    if (copied == copied_) return;
    copied_ = copied;
    const auto animation = Row::copiedAnimation(reduceMotion);
    // With no animation, as when motion is reduced, the value jumps straight to 1 or 0.
    if (animation) {
        flash_->animateTo(copied ? 1 : 0, MotionCurve::easeOut(*animation));
    } else {
        flash_->setImmediately(copied ? 1 : 0);
    }
    update();
}

double ClipboardRowLeadingView::flashOpacity() const {
    return flash_->value();
}

// Also used by dragPreview(), so the drag image shows the same square as the row. save() and
// restore() keep the caller's painter state intact.
void ClipboardRowLeadingView::paintBase(QPainter& painter, const QRectF& box) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath square;
    square.addRoundedRect(box, Row::leadingCornerRadius, Row::leadingCornerRadius);
    // A thumbnail kind whose image is null falls through to the filled square with a symbol.
    if (leading_.kind == ClipboardRowLeading::Kind::thumbnail && !thumbnail_.isNull()) {
        // Scaled to fill the square, the middle kept.
        const QSizeF scaled = QSizeF(thumbnail_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        painter.setClipPath(square);
        painter.drawImage(target, thumbnail_);
        painter.restore();
        return;
    }
    painter.fillPath(square, KeloColor::fill());
    if (leading_.kind == ClipboardRowLeading::Kind::swatch && leading_.swatch) {
        const double side = ColorHex::historySwatchSize;
        const QRectF circle(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        painter.setBrush(swatchColor(*leading_.swatch));
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, static_cast<float>(ColorHex::swatchStrokeOpacity)),
                            ColorHex::swatchStrokeWidth));
        painter.drawEllipse(circle);
    } else {
        SymbolImage::paintCentred(painter, box.center(), 13, leading_.symbol, KeloColor::secondary());
    }
    painter.restore();
}

void ClipboardRowLeadingView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBase(painter, rect());
    const double flash = flash_->value();
    // With no flash, only the base is drawn.
    if (flash <= 0) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(flash);
    QPainterPath square;
    square.addRoundedRect(QRectF(rect()), Row::leadingCornerRadius, Row::leadingCornerRadius);
    QColor green = systemGreen();
    green.setAlphaF(static_cast<float>(Row::flashFillOpacity));
    painter.fillPath(square, green);
    SymbolImage::paintCentred(painter, QRectF(rect()).center(), 14, "checkmark", Qt::white,
                              SymbolImage::Weight::semibold);
}

// MARK: row

ClipboardRowView::ClipboardRowView(ClipboardModel& model, ClipboardItem item, QWidget* parent)
    : QWidget(parent),
      model_(&model),
      item_(std::move(item)) {
    // Needed so the widget receives enter and leave events for the hover state.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(8);
    leading_ = new ClipboardRowLeadingView(this);
    layout->addWidget(leading_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    preview_ = new KeloLinesLabel(2, this);
    preview_->setFont(keloFont(13));
    preview_->setColor(KeloColor::primary());
    texts->addWidget(preview_);
    meta_ = new QLabel(this);
    ClipboardStyle::styleLabel(*meta_, keloFont(11), KeloColor::tertiary());
    // The Ignored horizontal policy stops a long meta line from widening the row; the tooltip
    // holds the full text.
    meta_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(meta_);
    layout->addLayout(texts, 1);

    pinButton_ = new KeloIconButton("pin", Row::buttonSize, KeloIconButton::Look::plain, this);
    pinButton_->setSymbolPointSize(11);
    layout->addWidget(pinButton_, 0, Qt::AlignVCenter);
    deleteButton_ = new KeloIconButton("trash", Row::buttonSize, KeloIconButton::Look::plain, this);
    deleteButton_->setSymbolPointSize(11);
    deleteButton_->setHelpText(QStringLiteral("Apagar"));
    layout->addWidget(deleteButton_, 0, Qt::AlignVCenter);

    // The id is read from item_ at click time, so after setItem() the buttons act on the current
    // item.
    connect(pinButton_, &QAbstractButton::clicked, this, [this] {
        if (model_) model_->togglePin(item_.id);
    });
    connect(deleteButton_, &QAbstractButton::clicked, this, [this] {
        if (model_) model_->remove(item_.id);
    });
    refresh();
}

void ClipboardRowView::setItem(const ClipboardItem& item) {
    // An equal item still refreshes, because the thumbnail, file presence and relative time come
    // from the model and may have changed.
    if (item == item_) {
        refresh();
        return;
    }
    item_ = item;
    refresh();
}

void ClipboardRowView::refresh() {
    if (!model_) return;
    const auto* paths = item_.content.asFiles();
    // Only file items can be all-missing; for any other item paths is null and the flag is false.
    allMissing_ = paths && model_->filesState(*paths).allMissing();
    const QImage thumbnail = model_->thumbnail(item_);
    leading_->setContent(Row::leading(item_, !thumbnail.isNull()), thumbnail);
    previewText_ = QString::fromStdString(Row::preview(item_));
    preview_->setText(previewText_);
    metaText_ = QString::fromStdString(Row::metaText(item_, allMissing_, model_->now(), relativeDates()));
    meta_->setText(metaText_);
    meta_->setToolTip(metaText_);
    setAccessibleName(previewText_);
    setAccessibleDescription(metaText_);
    // applyOpacity() depends on allMissing_, set above, so refresh() must compute it first.
    applyButtons();
    applyOpacity();
    refreshCopied();
}

void ClipboardRowView::refreshCopied() {
    if (!model_) return;
    leading_->setCopied(model_->isFlashingCopied(item_.id), KeloEnvironment::reduceMotion(this));
}

void ClipboardRowView::applyButtons() {
    const ClipboardRowButtons buttons = Row::buttons(hovering_, item_.isPinned);
    pinButton_->setSymbol(buttons.pinSymbol);
    pinButton_->setSymbolColor(buttons.pinIsOrange ? KeloColor::orange() : KeloColor::secondary());
    pinButton_->setHelpText(QString::fromStdString(buttons.pinTooltip));
    pinButton_->setVisible(buttons.showsPin);
    deleteButton_->setVisible(buttons.showsDelete);
}

void ClipboardRowView::applyOpacity() {
    // An effect costs a redirected paint: only the rows of vanished files carry one.
    if (allMissing_) {
        // An existing opacity effect is reused rather than replaced.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(effect);
        }
        effect->setOpacity(rowOpacity());
    } else if (graphicsEffect()) {
        setGraphicsEffect(nullptr);
    }
}

void ClipboardRowView::setHovering(bool hovering) {
    if (hovering == hovering_) return;
    hovering_ = hovering;
    applyButtons();
    update();
}

void ClipboardRowView::paintEvent(QPaintEvent*) {
    // Only a hovered row paints a background.
    if (!hovering_) return;
    QPainter painter(this);
    KeloFilledBox::paintRoundedFill(painter, rect(), Row::rowCornerRadius, KeloColor::fill());
}

void ClipboardRowView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovering(true);
}

void ClipboardRowView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovering(false);
}

bool ClipboardRowView::event(QEvent* event) {
    // An environment change, such as reduce motion, re-evaluates the copied flash.
    if (event->type() == KeloEnvironment::changeEventType()) refreshCopied();
    return QWidget::event(event);
}

void ClipboardRowView::mousePressEvent(QMouseEvent* event) {
    // Only a left press records where it started, which both drag and click depend on.
    if (event->button() == Qt::LeftButton) pressedAt_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void ClipboardRowView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) return;
    // The move must reach the platform's drag distance, measured as a Manhattan length, before a
    // drag starts.
    if ((event->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) return;
    // Cleared before the drag so the release that follows it is not taken for a click.
    pressedAt_.reset();
    startDrag();
}

void ClipboardRowView::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a recorded left press and a release still inside the row.
    const bool click = pressedAt_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressedAt_.reset();
    if (click && model_) {
        // The model may close the panel and rebuild the list: the row is not touched after.
        ClipboardItem chosen = item_;
        model_->use(chosen, false);
    }
}

void ClipboardRowView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeContextMenu();
    // The menu deletes itself when closed, so each right click does not leave one behind.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMenu* ClipboardRowView::makeContextMenu() {
    auto* menu = new QMenu(this);
    const auto entries = Row::contextMenu(item_.isPinned, allMissing_);
    // The model pointer and a copy of the item are captured, so the actions still work if the row
    // is rebuilt while the menu is open.
    const QPointer<ClipboardModel> model = model_;
    const ClipboardItem item = item_;
    for (const auto& entry : entries) {
        if (entry.isDivider()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdString(entry.title));
        action->setEnabled(entry.enabled);
        const std::string title = entry.title;
        connect(action, &QAction::triggered, menu, [model, item, title] {
            if (!model) return;
            // The action is chosen by its title; any other title toggles the pin.
            if (title == "Copiar") {
                model->copyBack(item);
            } else if (title == "Colar") {
                model->use(item, true);
            } else if (title == "Apagar") {
                model->remove(item.id);
            } else {
                model->togglePin(item.id);
            }
        });
    }
    return menu;
}

QPixmap ClipboardRowView::dragPreview() const {
    const QFont font = keloFont(11);
    const QFontMetrics metrics(font);
    const int square = static_cast<int>(Row::leadingSize);
    const int maxWidth = static_cast<int>(ClipboardDrag::previewMaxWidth);
    // The text is elided to the widest space left beside the square and an 8-pixel gap.
    const QString text = metrics.elidedText(previewText_, Qt::ElideRight, maxWidth - square - 8);
    // The pixmap is as wide as the square, the gap and the elided text need, plus one pixel, but
    // never wider than the maximum.
    const int width = std::min(maxWidth, square + 8 + metrics.horizontalAdvance(text) + 1);
    // Falls back to a ratio of 1 when the reported ratio is not positive.
    const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    // Sized in device pixels, then marked with the ratio so painting uses logical coordinates.
    QPixmap pixmap(QSize(width, square) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    leading_->paintBase(painter, QRectF(0, 0, square, square));
    painter.setFont(font);
    painter.setPen(KeloColor::primary());
    painter.drawText(QRect(square + 8, 0, width - square - 8, square), Qt::AlignLeft | Qt::AlignVCenter, text);
    return pixmap;
}

void ClipboardRowView::startDrag() {
    // dragging_ stops a second drag from starting while exec() is still running.
    if (!model_ || dragging_) return;
    std::unique_ptr<QMimeData> data = model_->dragData(item_);
    // Blank text, an unreadable image, files that are gone: there is nothing to hand over.
    if (data->formats().isEmpty()) return;
    // exec() runs a nested event loop in which the row may be deleted, so this pointer shows
    // whether the row still exists afterwards.
    QPointer<ClipboardRowView> self(this);
    dragging_ = true;
    {
        // The scope releases the hold as soon as exec() returns, before the row is checked.
        DragHold hold(model_);
        auto* drag = new QDrag(this);
        // Ownership of the mime data passes to the QDrag.
        drag->setMimeData(data.release());
        drag->setPixmap(dragPreview());
        drag->setHotSpot(QPoint(static_cast<int>(Row::leadingSize) / 2, static_cast<int>(Row::leadingSize) / 2));
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    }
    // If the row is gone, its members are not touched.
    if (!self) return;
    dragging_ = false;
    // Hover is re-evaluated from the cursor, since the drag may have ended outside the row without
    // a leave event.
    setHovering(rect().contains(mapFromGlobal(QCursor::pos())));
    emit dragFinished();
}

}  // namespace kelo
