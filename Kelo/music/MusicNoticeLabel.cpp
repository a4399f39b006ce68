#include "Kelo/music/MusicNoticeLabel.hpp"

#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/SymbolView.hpp"
#include "Kelo/music/MusicTabStyle.hpp"

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>

namespace kelo {

MusicNoticeLabel::MusicNoticeLabel(std::string symbol, double points, const QColor& color, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addStretch(1);
    symbol_ = new SymbolView(std::move(symbol), points, color, SymbolImage::Weight::regular, this);
    row->addWidget(symbol_, 0, Qt::AlignTop);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(keloFont(points));
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    MusicTabStyle::setColor(label_, color);
    row->addWidget(label_, 0);
    row->addStretch(1);
}

void MusicNoticeLabel::setText(const std::string& text) {
    const QString value = MusicTabStyle::qt(text);
    if (label_->text() == value) return;
    label_->setText(value);
    fitText();
}

void MusicNoticeLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitText();
}

// A wrapping label asks for a narrow guess of a width: give it the width of
// its text on one line, or all there is, so it breaks only where it must.
void MusicNoticeLabel::fitText() {
    const int room = std::max(width() - symbol_->sizeHint().width() - layout()->spacing(), 1);
    const int oneLine = label_->fontMetrics().horizontalAdvance(label_->text()) + 2;
    const int wanted = std::min(oneLine, room);
    if (label_->minimumWidth() != wanted || label_->maximumWidth() != wanted) {
        label_->setFixedWidth(wanted);
        updateGeometry();
    }
}

QString MusicNoticeLabel::text() const {
    return label_->text();
}

}  // namespace kelo
