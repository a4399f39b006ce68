/*
 * Draws the notes list as painted rows on a single canvas inside a scroll area. The rows and the
 * selected file are kept on the list, and the canvas calls back into `paintRows` and `rowAt`. Row
 * geometry comes from one pitch, row height plus spacing, which is shared by layout, painting and
 * hit testing. `setRows` and `setSelectedFile` ignore values equal to the current ones. Otherwise
 * they resize or repaint the canvas, and a new selection is scrolled into view.
 */
#include "Kelo/notes/NotesListView.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/notes/NotesStyle.hpp"

#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace kelo {

namespace {

QFont titleFont() {
    return keloFont(13);
}

QFont subtitleFont() {
    return keloFont(11);
}

}  // namespace

// The scrolled content: as tall as the rows, painting only the exposed ones.
class NotesListView::Canvas final : public QWidget {
public:
    // Created without a parent because `setWidget` takes ownership of the canvas.
    explicit Canvas(NotesListView& list) : QWidget(nullptr), list_(list) {
        setCursor(Qt::PointingHandCursor);
        // With auto-fill also turned off, the canvas stays transparent, so the list's background
        // shows between rows.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        list_.paintRows(painter, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        // Only the left button picks a row, and a click in the gap between rows finds no row and
        // does nothing.
        if (auto index = list_.rowAt(static_cast<int>(event->position().y()))) {
            emit list_.rowClicked(list_.rows_[static_cast<std::size_t>(*index)].fileName);
        }
    }

private:
    NotesListView& list_;
};

NotesListView::NotesListView(QWidget* parent) : QScrollArea(parent), canvas_(new Canvas(*this)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A resizable widget follows the viewport's width, while `updateCanvasHeight` pins its height
    // to the rows.
    setWidgetResizable(true);
    setWidget(canvas_);
    viewport()->setAutoFillBackground(false);
    canvas_->setAutoFillBackground(false);
    NotesStyle::styleScrollBar(*verticalScrollBar());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setFocusPolicy(Qt::NoFocus);
    updateCanvasHeight();
}

int NotesListView::rowHeight() const {
    // The fixed 2 is the gap between the title and subtitle lines, the same gap `paintRows` uses.
    // For example, with a title font 16 high and a subtitle font 13 high: 6 + 16 + 2 + 13 + 6 =
    // 43.
    return verticalPadding + QFontMetrics(titleFont()).height() + 2 + QFontMetrics(subtitleFont()).height() +
           verticalPadding;
}

QSize NotesListView::sizeHint() const {
    return {200, rowHeight()};
}

QSize NotesListView::minimumSizeHint() const {
    return {0, rowHeight()};
}

QRect NotesListView::rowRect(int index) const {
    const int h = rowHeight();
    // With a height of 43, row 3 starts at 3 × (43 + 2) = 135.
    return QRect(0, index * (h + rowSpacing), canvas_->width(), h);
}

QRect NotesListView::visibleRowRect(int index) const {
    // The canvas offset inside this widget includes the scroll position, so the result moves as
    // the list scrolls.
    return rowRect(index).translated(canvas_->mapTo(this, QPoint(0, 0)));
}

std::optional<int> NotesListView::rowAt(int y) const {
    const int pitch = rowHeight() + rowSpacing;
    if (y < 0 || pitch <= 0) return std::nullopt;
    const int index = y / pitch;
    // With a pitch of 45 and a height of 43, y = 90 hits row 2, while y = 44 falls in the gap
    // after row 0 and returns nothing.
    if (index >= static_cast<int>(rows_.size()) || y - index * pitch >= rowHeight()) return std::nullopt;
    return index;
}

void NotesListView::setRows(std::vector<Row> rows) {
    // An identical list keeps its layout and is not repainted.
    if (rows == rows_) return;
    rows_ = std::move(rows);
    updateCanvasHeight();
    canvas_->update();
}

void NotesListView::setSelectedFile(const std::optional<std::string>& fileName) {
    if (fileName == selected_) return;
    selected_ = fileName;
    canvas_->update();
    revealSelection();
}

void NotesListView::revealSelection() {
    if (!selected_) return;
    const auto it =
        std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.fileName == *selected_; });
    if (it == rows_.end()) return;
    const QRect r = rowRect(static_cast<int>(it - rows_.begin()));
    // The margin is half a row plus the spacing, enough to bring the whole selected row into view
    // rather than just its center.
    ensureVisible(0, r.center().y(), 0, r.height() / 2 + rowSpacing);
}

void NotesListView::updateCanvasHeight() {
    const int count = static_cast<int>(rows_.size());
    // There is no spacing after the last row: three rows 43 high take 3 × 43 + 2 × 2 = 133.
    const int height = count == 0 ? 0 : count * rowHeight() + (count - 1) * rowSpacing;
    // Equal minimum and maximum heights hold the canvas at exactly the rows' height, however wide
    // the viewport gets.
    canvas_->setMinimumHeight(height);
    canvas_->setMaximumHeight(height);
}

void NotesListView::paintRows(QPainter& painter, const QRect& exposed) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont title = titleFont();
    const QFont subtitle = subtitleFont();
    const QFontMetrics titleMetrics(title);
    const QFontMetrics subtitleMetrics(subtitle);
    const int pitch = rowHeight() + rowSpacing;
    const int first = std::max(0, exposed.top() / pitch);
    // With no rows, `last` is -1, so the loop never runs.
    const int last = std::min(static_cast<int>(rows_.size()) - 1, exposed.bottom() / pitch);
    // Only rows that the exposed rectangle touches are drawn, which keeps long lists cheap to
    // repaint.
    for (int i = first; i <= last; ++i) {
        const Row& row = rows_[static_cast<std::size_t>(i)];
        const QRect r = rowRect(i);
        if (selected_ && row.fileName == *selected_) {
            QPainterPath fill;
            fill.addRoundedRect(QRectF(r), cornerRadius, cornerRadius);
            painter.fillPath(fill, KeloColor::fillHover());
        }
        // The text is inset by the paddings; the subtitle sits the title's height plus 2 lower,
        // the same gap `rowHeight` uses.
        const QRect text = r.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
        // Outside text, drawn as plain characters on one line each.
        painter.setFont(title);
        painter.setPen(KeloColor::primary());
        painter.drawText(QRect(text.left(), text.top(), text.width(), titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         titleMetrics.elidedText(NotesStyle::oneLine(row.title), Qt::ElideRight, text.width()));
        painter.setFont(subtitle);
        painter.setPen(KeloColor::tertiary());
        painter.drawText(
            QRect(text.left(), text.top() + titleMetrics.height() + 2, text.width(), subtitleMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            subtitleMetrics.elidedText(NotesStyle::oneLine(row.subtitle), Qt::ElideRight, text.width()));
    }
}

}  // namespace kelo
