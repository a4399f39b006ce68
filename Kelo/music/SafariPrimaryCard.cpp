/*
 * Builds the Music tab's header card for one Safari tab: a cover button, a title, subtitle and
 * state line drawn by a file-local clamped-text widget, the Safari indicator, and play/pause and
 * next buttons. render() pushes source_ into every child and then replans the cover. plan() asks
 * MusicOpenPlanner what a cover click should open, using the Safari source's enabled flag and tab
 * candidates, and reruns whenever that source signals a change. Button clicks send commands for
 * source_.id to the sources model, and a cover click passes the latest planned action to
 * onOpenSource.
 */
#include "Kelo/music/SafariPrimaryCard.hpp"

#include "core/nowplaying/SafariScripts.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/music/CoverTile.hpp"
#include "Kelo/music/MediaSourcesModel.hpp"
#include "Kelo/music/MusicCoverOpenButton.hpp"
#include "Kelo/music/MusicTabStyle.hpp"
#include "Kelo/music/PlayPauseButton.hpp"
#include "Kelo/music/SafariIndicatorButton.hpp"
#include "Kelo/music/SafariMediaSource.hpp"

#include <cmath>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Plain text cut to a number of lines, the last one ending in "…" when the
// text goes on. Drawn as given: a page title is never read as markup.
class ClampedText final : public QWidget {
public:
    // The Ignored horizontal policy lets the layout make the widget narrower than its text;
    // height-for-width makes its height follow the wrapped line count.
    ClampedText(const QFont& font, QColor colour, int maxLines) : colour_(colour), maxLines_(maxLines) {
        setFont(font);
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void setText(const QString& text) {
        // An unchanged text skips relayout and repaint. The accessible name carries the full text
        // because the drawn text may be cut off.
        if (text == text_) return;
        text_ = text;
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    const QString& text() const { return text_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // At least one line tall even when empty or zero-width. For example, 2 lines at a line
        // spacing of 17.6 give ceil(35.2) = 36 pixels.
        const int lines = std::max(1, static_cast<int>(layoutLines(width).size()));
        return static_cast<int>(std::ceil(lines * QFontMetricsF(font()).lineSpacing()));
    }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        // The hint is the width of the whole text on one line, plus one pixel.
        const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 1;
        return {width, heightForWidth(width)};
    }
    // A zero minimum width lets the layout squeeze the text; the height is then taken at the
    // current width.
    QSize minimumSizeHint() const override { return {0, heightForWidth(width())}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(colour_);
        const QFontMetricsF metrics(font());
        const std::vector<QString> lines = layoutLines(width());
        // The first baseline sits at the ascent, so the top line starts at y = 0.
        double y = metrics.ascent();
        for (const QString& line : lines) {
            painter.drawText(QPointF(0, y), line);
            y += metrics.lineSpacing();
        }
    }

private:
    // The lines at `width`, at most `maxLines_`, the last elided when text is left.
    std::vector<QString> layoutLines(int width) const {
        std::vector<QString> lines;
        // Empty text or a non-positive width gives no lines; heightForWidth still reserves one
        // line.
        if (text_.isEmpty() || width <= 0) return lines;
        QString flat = text_;
        // Newlines become spaces, so breaks inside a title never start extra lines.
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QTextLayout layout(flat, font());
        QTextOption option;
        // Words longer than the width (such as a long URL) are broken anywhere instead of
        // overflowing.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            if (static_cast<int>(lines.size()) + 1 == maxLines_) {
                const QString rest = flat.mid(line.textStart());
                lines.push_back(QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, width));
                break;
            }
            // Trimming drops the space left at the end of a word-boundary break.
            lines.push_back(flat.mid(line.textStart(), line.textLength()).trimmed());
        }
        // Both break paths reach endLayout, which pairs with beginLayout.
        layout.endLayout();
        return lines;
    }

    QString text_;
    QColor colour_;
    int maxLines_;
};

// This cast holds because title_, subtitle_ and state_ are only ever created as ClampedText in the
// constructor; they are typed QWidget in the header because ClampedText is local to this file.
ClampedText* clamped(QWidget* widget) {
    return static_cast<ClampedText*>(widget);
}

}  // namespace

SafariPrimaryCard::SafariPrimaryCard(MediaSourcesModel& sources, MediaSource source, QWidget* parent)
    : QWidget(parent),
      sources_(sources),
      source_(std::move(source)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    // The tile's seed is the title plus subtitle; render() reseeds it whenever the source changes.
    tile_ = new CoverTile(source_.title + source_.subtitle, coverSide);
    cover_ = new MusicCoverOpenButton(tile_);
    // action_ is read at click time, so the cover always opens the latest plan.
    cover_->action = [this] {
        if (onOpenSource) onOpenSource(action_);
    };
    row->addWidget(cover_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addStretch(1);
    title_ = new ClampedText(keloFont(15, QFont::DemiBold), KeloColor::primary(), 2);
    column->addWidget(title_);
    subtitle_ = new ClampedText(keloFont(12), KeloColor::secondary(), 1);
    column->addWidget(subtitle_);
    auto* stateRow = new QHBoxLayout;
    stateRow->setSpacing(6);
    state_ = new ClampedText(keloFont(11), KeloColor::tertiary(), 1);
    // As wide as its text, so the indicator sits right after it.
    QSizePolicy statePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    statePolicy.setHeightForWidth(true);
    state_->setSizePolicy(statePolicy);
    stateRow->addWidget(state_, 0, Qt::AlignVCenter);
    indicator_ = new SafariIndicatorButton;
    // The indicator's flag is only forwarded; the tab hands it back through setCardOpen.
    connect(indicator_, &SafariIndicatorButton::openChanged, this, &SafariPrimaryCard::cardOpenChanged);
    stateRow->addWidget(indicator_, 0, Qt::AlignVCenter);
    stateRow->addStretch(1);
    column->addLayout(stateRow);
    column->addStretch(1);
    row->addLayout(column, 1);

    // The wrapper lets render() hide both buttons together when the tab can't toggle playback.
    controls_ = new QWidget;
    auto* buttons = new QHBoxLayout(controls_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    playPause_ = new PlayPauseButton(34);
    playPause_->setFill(QColor(255, 255, 255));
    playPause_->setGlyph(QColor(0, 0, 0));
    connect(playPause_, &QAbstractButton::clicked, this,
            [this] { sources_.perform(MediaCommand::togglePlayPause, source_.id); });
    buttons->addWidget(playPause_, 0, Qt::AlignVCenter);
    next_ = new KeloIconButton("forward.fill", 28);
    next_->setSymbolPointSize(12);
    next_->setSymbolWeight(SymbolImage::Weight::semibold);
    next_->setHelpText(QStringLiteral("Próxima"));
    connect(next_, &QAbstractButton::clicked, this, [this] { sources_.perform(MediaCommand::next, source_.id); });
    buttons->addWidget(next_, 0, Qt::AlignVCenter);
    row->addWidget(controls_, 0, Qt::AlignVCenter);

    // The candidates for the cover come from the Safari source's latest scan.
    connect(&sources_.safari(), &SafariMediaSource::changed, this, &SafariPrimaryCard::plan);
    // Runs only after every child exists, because render() touches each one; it also makes the
    // first plan.
    render();
}

std::string SafariPrimaryCard::stateLine(const MediaSource& source) {
    std::string state;
    switch (source.state) {
        case MediaPlaybackState::playing:
            state = "Tocando";
            break;
        case MediaPlaybackState::paused:
            state = "Pausado";
            break;
        case MediaPlaybackState::unknown:
            state = "Estado desconhecido";
            break;
    }
    // The state word and the site are joined by a middle dot, so a paused tab on SoundCloud gives
    // "Pausado · SoundCloud".
    return state + " · " + source.originName;
}

void SafariPrimaryCard::setSource(MediaSource source) {
    // An equal source skips the redraw and the replan, so the tab can hand the same source in
    // repeatedly.
    if (source == source_) return;
    source_ = std::move(source);
    render();
}

void SafariPrimaryCard::setIndicator(SafariIndicatorState state) {
    indicator_->setState(state);
}

void SafariPrimaryCard::setCardOpen(bool open) {
    indicator_->setOpen(open);
}

void SafariPrimaryCard::plan() {
    const SafariMediaSource& safari = sources_.safari();
    // Plans for Safari's bundle ID, with no second argument, using the tab's title. The resulting
    // action also becomes the cover's accessibility label.
    action_ = MusicOpenPlanner::plan(std::string(SafariScripts::bundleID), std::nullopt, source_.title,
                                     safari.isEnabled(), safari.tabCandidates());
    cover_->setLabel(MusicOpenPlanner::accessibilityLabel(action_));
}

void SafariPrimaryCard::render() {
    plan();
    tile_->setSeed(source_.title + source_.subtitle);
    // The title and subtitle pass through MusicTabStyle::outside before they are shown.
    clamped(title_)->setText(MusicTabStyle::outside(source_.title));
    clamped(subtitle_)->setText(MusicTabStyle::outside(source_.subtitle));
    clamped(state_)->setText(QString::fromStdString(stateLine(source_)));
    const bool toggles = source_.canTogglePlayback();
    // Next needs both toggling and the next capability, so a tab that offers next but not toggling
    // shows neither button.
    controls_->setVisible(toggles);
    // Only the playing state shows the button as playing; paused and unknown both show it as not
    // playing.
    playPause_->setPlaying(source_.state == MediaPlaybackState::playing);
    next_->setVisible(toggles && source_.can(MediaCapability::next));
}

}  // namespace kelo
