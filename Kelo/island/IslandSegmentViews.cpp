/*
 * Builds the widgets that fill the pill's segments. IslandSegmentView fixes its width to what the
 * geometry reserves for the segment, with or without the mascot, and picks its content from the
 * island model. Music gets a row of cover and equaliser, each following the music model itself.
 * Pomodoro and meeting paint a symbol and a text through paintSymbolAndText; they repaint on their
 * source's changed signal and read the source at paint time through a QPointer. Caffeine gets a
 * single fixed symbol.
 */
#include "Kelo/island/IslandSegmentViews.hpp"

#include "core/island/IslandGeometry.hpp"
#include "core/island/KeloFelpoMetrics.hpp"
#include "core/text/DateText.hpp"
#include "Kelo/island/IslandActivityModel.hpp"
#include "Kelo/island/IslandMusicViews.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/kit/SymbolView.hpp"
#include "Kelo/music/MusicModel.hpp"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

namespace kelo {

namespace {

constexpr double kRowSpacing = 4;

// Draws a symbol then a text, left to right, centred vertically.
void paintSymbolAndText(QPainter& painter, const QRectF& box, const std::string& symbol, double symbolPoints,
                        const QColor& symbolColor, const QString& text, const QFont& font, const QColor& textColor) {
    // The glyph's side follows from the point size, and the text starts after the glyph plus 4
    // points. The text width is clamped at 0, so a box narrower than the glyph gives an empty text
    // box rather than a negative one. The text is then cut at the right with an ellipsis to fit.
    const double glyph = SymbolImage::sideForPointSize(symbolPoints);
    SymbolImage::paint(painter, QRectF(box.left(), box.center().y() - glyph / 2, glyph, glyph), symbol, symbolColor,
                       SymbolImage::Weight::semibold);
    const double textX = box.left() + glyph + kRowSpacing;
    const QRectF textBox(textX, box.top(), std::max(0.0, box.right() - textX), box.height());
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(textColor);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text, Qt::ElideRight, static_cast<int>(textBox.width())));
}

}  // namespace

IslandMusicSegment::IslandMusicSegment(MusicModel& model, bool withFelpo, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The spacing is truncated to whole pixels by the int cast.
    row->setSpacing(
        static_cast<int>(withFelpo ? KeloFelpoMetrics::musicInnerSpacing : IslandGeometry::musicInnerSpacing));
    row->addWidget(new IslandMusicCover(model, this), 0, Qt::AlignVCenter);
    row->addWidget(new IslandMusicEqualizer(model, this), 0, Qt::AlignVCenter);
    // The stretch keeps the cover and the equaliser at the left of the reserved width.
    row->addStretch(1);
}

IslandPomodoroSegment::IslandPomodoroSegment(IslandPomodoroSource& model, QWidget* parent)
    : QWidget(parent),
      model_(&model) {
    setAttribute(Qt::WA_TranslucentBackground);
    // qOverload selects the argument-free update(), so each change schedules a full repaint.
    connect(&model, &IslandPomodoroSource::changed, this, qOverload<>(&QWidget::update));
}

void IslandPomodoroSegment::paintEvent(QPaintEvent*) {
    // Once the source is destroyed, the widget stays transparent.
    if (!model_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // While paused, both the symbol and the clock are drawn in the tertiary colour.
    const QColor color = model_->isPaused() ? KeloColor::tertiary() : KeloColor::primary();
    paintSymbolAndText(painter, rect(), model_->isFocusPhase() ? "timer" : "cup.and.saucer", 10, color,
                       QString::fromStdString(model_->clockText()), keloFont(11, QFont::Medium), color);
}

IslandMeetingSegment::IslandMeetingSegment(IslandMeetingSource& model, QWidget* parent)
    : QWidget(parent),
      model_(&model) {
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&model, &IslandMeetingSource::changed, this, qOverload<>(&QWidget::update));
}

std::string IslandMeetingSegment::label(const std::optional<IslandMeetingSource::Meeting>& meeting) {
    if (!meeting) return {};
    // Made once; the machine's current zone, as the process found it.
    static const text::DateFormatter formatter("HH:mm");
    // A meeting starting at 9:05 titled "Standup" gives "09:05 Standup".
    return formatter.format(meeting->start) + " " + meeting->title;
}

std::string IslandMeetingSegment::label() const {
    // Empty once the source is gone, so paint draws only the symbol.
    return model_ ? label(model_->nextMeeting()) : std::string();
}

void IslandMeetingSegment::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSymbolAndText(painter, rect(), "calendar", 10, KeloColor::secondary(), QString::fromStdString(label()),
                       keloFont(10, QFont::Medium), KeloColor::primary());
}

double IslandSegmentView::reservedWidth(IslandSegment segment, bool withFelpo) {
    return withFelpo ? KeloFelpoMetrics::segmentWidth(segment) : IslandGeometry::segmentWidth(segment);
}

IslandSegmentView::IslandSegmentView(IslandSegment segment, IslandActivityModel* island, bool withFelpo,
                                     QWidget* parent)
    : QWidget(parent),
      segment_(segment) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The width is fixed even when content_ stays null, so the pill keeps its reserved space
    // empty.
    setFixedWidth(static_cast<int>(reservedWidth(segment, withFelpo)));
    if (island != nullptr) {
        switch (segment) {
            case IslandSegment::music:
                content_ = new IslandMusicSegment(island->music(), withFelpo, this);
                break;
            case IslandSegment::pomodoro:
                // The pomodoro and meeting sources may be absent; content_ then stays null.
                if (island->pomodoro()) content_ = new IslandPomodoroSegment(*island->pomodoro(), this);
                break;
            case IslandSegment::meeting:
                if (island->meetings()) content_ = new IslandMeetingSegment(*island->meetings(), this);
                break;
            case IslandSegment::caffeine:
                content_ = new SymbolView("cup.and.saucer.fill", 11, KeloColor::primary(),
                                          SymbolImage::Weight::semibold, this);
                break;
        }
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (content_ != nullptr) {
        // The caffeine symbol keeps its own size, centred. Other content takes stretch 1 and fills
        // the full width.
        const bool centred = segment == IslandSegment::caffeine;
        row->addWidget(content_, centred ? 0 : 1, centred ? Qt::AlignCenter : Qt::Alignment());
    }
}

}  // namespace kelo
