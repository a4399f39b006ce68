/*
 * Builds one row of the media source list. A custom button face draws either the artwork or a kind
 * symbol, a title, a detail line and an optional state glyph, and a play/pause icon button exists
 * only while the row allows it. Clicks on the face call onPromote and clicks on the play button
 * call onTogglePlayback, each with the id read from row_ at the moment of the click. setRow
 * refreshes the face and creates, updates or deletes the play button, and the face caches its
 * scaled cover for each device-pixel size.
 */
#include "Kelo/music/MediaSourceRow.hpp"

#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/music/MusicControlsStyle.hpp"
#include "Kelo/music/MusicTabStyle.hpp"

#include <cmath>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kelo {

namespace P = MusicTabPresentation;
namespace S = MusicTabStyle;

// The row's face: the leading square, the two text lines and the state glyph,
// drawn in one pass; its whole rectangle takes the click.
class MediaSourceRowButton final : public KeloHoverButton {
public:
    explicit MediaSourceRowButton(QWidget* parent) : KeloHoverButton(parent) {
        // Expanding horizontally, so the face takes all the width the play button leaves.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

    // Artwork is kept only when the row shows it, and scaled_ is cleared so the next paint
    // rescales even if the size has not changed.
    void set(const P::SourceRow& row, const QImage& artwork) {
        row_ = row;
        artwork_ = row.showsArtwork ? artwork : QImage();
        scaled_ = QPixmap();
        setAccessibleName(S::qt(row.accessibleName));
        update();
    }

    QSize sizeHint() const override {
        const int side = static_cast<int>(S::rowLeadingSide);
        const QFontMetrics title(keloFont(S::rowTitleSize));
        // The height fits the leading square or the two text lines with a 1-pixel gap, whichever
        // is taller; the width is the square plus 120 for the text.
        return {side + 120, std::max(side, title.height() + 1 + QFontMetrics(keloFont(S::rowDetailSize)).height())};
    }
    // The text may shrink to 40 pixels before the face stops getting narrower.
    QSize minimumSizeHint() const override { return {static_cast<int>(S::rowLeadingSide) + 40, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (hoverProgress() > 0) {
            // A faint wash while hovered says the row takes a click.
            QColor wash = KeloColor::primary();
            wash.setAlphaF(static_cast<float>(0.05 * hoverProgress()));
            QPainterPath face;
            face.addRoundedRect(QRectF(rect()), 8, 8);
            painter.fillPath(face, wash);
        }
        const double side = S::rowLeadingSide;
        // The leading square sits at the left edge, centred vertically.
        const QRectF leading(0, (height() - side) / 2, side, side);
        QPainterPath rounded;
        rounded.addRoundedRect(leading, S::rowLeadingRadius, S::rowLeadingRadius);
        // The cover is clipped to the rounded square and drawn from the cached pixmap, whose size
        // can exceed side at high pixel ratios, so the whole pixmap is the source rect.
        if (!artwork_.isNull()) {
            painter.save();
            painter.setClipPath(rounded);
            painter.drawPixmap(leading, scaledArtwork(painter), QRectF(QPointF(0, 0), scaled_.size()));
            painter.restore();
        } else {
            // Without artwork: a filled square carrying the source kind's symbol at 85 % opacity.
            painter.fillPath(rounded, KeloColor::fill());
            QColor ink = KeloColor::primary();
            ink.setAlphaF(0.85f);
            SymbolImage::paintCentred(painter, leading.center(), S::rowKindSymbolSize, row_.kindSymbol, ink,
                                      SymbolImage::Weight::semibold);
        }

        // The state glyph at the right end.
        double right = width();
        // right moves left by the glyph's width and then by the spacing, so the text ends before
        // the glyph; without a state glyph the text runs to the edge.
        if (row_.stateSymbol) {
            const double glyph = SymbolImage::sideForPointSize(S::rowDetailSize);
            right -= glyph;
            SymbolImage::paint(painter, QRectF(right, (height() - glyph) / 2, glyph, glyph), *row_.stateSymbol,
                               S::color(row_.stateTone));
            right -= S::rowSpacing;
        }

        const double textLeft = side + S::rowSpacing;
        // Clamped at 0 when the glyph leaves no room for text.
        const int textWidth = static_cast<int>(std::max(right - textLeft, 0.0));
        const QFont titleFont = keloFont(S::rowTitleSize);
        const QFont detailFont = keloFont(S::rowDetailSize);
        const QFontMetrics titleMetrics(titleFont);
        const QFontMetrics detailMetrics(detailFont);
        // Title and detail are stacked with a 1-pixel gap and centred as one block, which matches
        // the height in sizeHint.
        const int block = titleMetrics.height() + 1 + detailMetrics.height();
        const int top = (height() - block) / 2;
        painter.setFont(titleFont);
        painter.setPen(KeloColor::primary());
        // Both lines are elided on the right to fit textWidth.
        painter.drawText(QRect(static_cast<int>(textLeft), top, textWidth, titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         titleMetrics.elidedText(S::qt(row_.title), Qt::ElideRight, textWidth));
        painter.setFont(detailFont);
        painter.setPen(KeloColor::tertiary());
        painter.drawText(
            QRect(static_cast<int>(textLeft), top + titleMetrics.height() + 1, textWidth, detailMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            detailMetrics.elidedText(S::qt(row_.detail), Qt::ElideRight, textWidth));
    }

private:
    // The cover filling the square (aspect kept, overflow cropped), scaled once per size.
    const QPixmap& scaledArtwork(QPainter& painter) {
        // Device pixels per logical pixel, or 1 without a device; for example, a side of 40 at
        // ratio 2 needs an 80-pixel square.
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const int pixels = static_cast<int>(std::ceil(S::rowLeadingSide * ratio));
        // Rescales only when the cache is empty (new artwork) or the pixel size has changed, for
        // example on a screen with another ratio.
        if (scaled_.isNull() || scaled_.width() != pixels) {
            // Expanding makes the cover cover the square, and the copy crops the overflow equally
            // from both sides: a 2:1 cover scaled for 80 pixels becomes 160×80 and is cut from x
            // 40.
            const QImage filled =
                artwork_.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            scaled_ = QPixmap::fromImage(
                filled.copy((filled.width() - pixels) / 2, (filled.height() - pixels) / 2, pixels, pixels));
        }
        return scaled_;
    }

    P::SourceRow row_;
    QImage artwork_;
    QPixmap scaled_;
};

MediaSourceRow::MediaSourceRow(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(S::rowSpacing));
    face_ = new MediaSourceRowButton(this);
    // The id is read from row_ when the click happens, so the most recent setRow decides which
    // source is promoted.
    connect(face_, &QAbstractButton::clicked, this, [this] {
        if (onPromote) onPromote(row_.id);
    });
    row->addWidget(face_, 1);
}

QAbstractButton* MediaSourceRow::rowButton() const {
    return face_;
}

void MediaSourceRow::setRow(const P::SourceRow& row, const QImage& artwork) {
    row_ = row;
    face_->set(row, artwork);
    if (row.showsPlayPause) {
        // Created on first need and added to the right of the face; later calls only update its
        // symbol and texts.
        if (!playPause_) {
            playPause_ =
                new KeloIconButton(row.playPauseSymbol, S::rowPlayButtonSize, KeloIconButton::Look::plain, this);
            playPause_->setSymbolPointSize(S::rowPlaySymbolSize);
            playPause_->setSymbolWeight(SymbolImage::Weight::semibold);
            connect(playPause_, &QAbstractButton::clicked, this, [this] {
                if (onTogglePlayback) onTogglePlayback(row_.id);
            });
            // The cast relies on the QHBoxLayout that the constructor installs.
            static_cast<QHBoxLayout*>(layout())->addWidget(playPause_, 0, Qt::AlignVCenter);
        }
        playPause_->setSymbol(row.playPauseSymbol);
        // The origin is the source's own name: the tooltip shows it as it is.
        playPause_->setHelpText(S::qt(row.playPauseAccessibleName));
        playPause_->setToolTip(MusicControlsStyle::plainToolTip(row.playPauseAccessibleName));
    } else if (playPause_) {
        // Removed once the row can neither play nor pause; deleteLater plus nulling playPause_
        // lets a later setRow create it afresh.
        playPause_->hide();
        playPause_->deleteLater();
        playPause_ = nullptr;
    }
}

}  // namespace kelo
