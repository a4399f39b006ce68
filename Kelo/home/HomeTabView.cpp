#include "Kelo/home/HomeTabView.hpp"

#include "core/artwork/HomePaletteCache.hpp"
#include "core/artwork/HomePlayerPalette.hpp"
#include "core/clipboard/ColorHex.hpp"
#include "core/home/HomeGridInsets.hpp"
#include "core/home/HomePlayerFullBleed.hpp"
#include "core/home/HomeTilePresentation.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardTabView.hpp"
#include "Kelo/home/HomeBentoTile.hpp"
#include "Kelo/home/HomePlayerControls.hpp"
#include "Kelo/home/HomeProgressHover.hpp"
#include "Kelo/home/HomeShortcutButton.hpp"
#include "Kelo/home/KeloShortcutStore.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/music/CoverView.hpp"
#include "Kelo/music/HomePlayerTint.hpp"
#include "Kelo/music/LyricLineSwap.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicProgressRow.hpp"

#include <algorithm>
#include <cmath>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace kelo {

namespace {

namespace B = KeloHomeBento;
namespace Home = HomeTabPresentation;

QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor tileWhite(double opacity) {
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity));
}

QColor fromRGB(const CoverRGB& c, double alpha = 1) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                            static_cast<float>(alpha));
}

// One line of text: tail-truncated, optionally shrunk (down to `minScale` of
// its size) before truncating, in a fixed height. It never widens its tile and
// takes no clicks: a click falls through to the tile under it.
class HomeTextLine final : public QWidget {
public:
    HomeTextLine(QFont font, QColor color, double lineHeight, double minScale = 1, QWidget* parent = nullptr)
        : QWidget(parent),
          font_(std::move(font)),
          color_(std::move(color)),
          minScale_(minScale) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(static_cast<int>(std::ceil(std::max(lineHeight, 1.0))));
    }

    void setText(const QString& text) {
        if (text == text_) return;
        text_ = text;
        setAccessibleName(text);
        update();
    }
    const QString& text() const { return text_; }
    void setColor(const QColor& color) {
        if (color == color_) return;
        color_ = color;
        update();
    }

    QSize sizeHint() const override { return {QFontMetrics(font_).horizontalAdvance(text_), height()}; }
    QSize minimumSizeHint() const override { return {0, height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = font_;
        const int width = std::max(0, this->width());
        if (minScale_ < 1 && QFontMetrics(font).horizontalAdvance(text_) > width) {
            // Smaller first, down to the least scale; past that, truncated.
            const int full = font_.pixelSize();
            const int least = std::max(1, static_cast<int>(std::ceil(full * minScale_)));
            for (int size = full - 1; size >= least; --size) {
                font.setPixelSize(size);
                if (QFontMetrics(font).horizontalAdvance(text_) <= width) break;
            }
        }
        const QFontMetrics metrics(font);
        painter.setFont(font);
        painter.setPen(color_);
        painter.drawText(QRect(0, 0, width, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text_, Qt::ElideRight, width));
    }

private:
    QFont font_;
    QColor color_;
    double minScale_;
    QString text_;
};

// A tile's empty or waiting state: the symbol at 20 points above the text at
// 11, both tertiary, centred in the tile; the text takes at most two lines.
class HomeEmptyStateView final : public QWidget {
public:
    explicit HomeEmptyStateView(QWidget* parent = nullptr) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    }

    void setState(const HomeEmptyState& state) {
        if (state == state_) return;
        state_ = state;
        setAccessibleName(QString::fromStdString(state.text));
        update();
    }
    const HomeEmptyState& state() const { return state_; }

    // The text's lines and the symbol's side as drawn at the current size.
    QStringList lines() const { return arrange().lines; }
    int symbolSideShown() const { return arrange().symbol; }

    QSize sizeHint() const override { return {120, symbolSide() + kSpacing + 2 * lineHeight()}; }
    QSize minimumSizeHint() const override { return {0, symbolSide() + kSpacing + lineHeight()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QFont font = keloFont(11);
        const QFontMetrics metrics(font);
        const Arrangement a = arrange();
        const int textHeight = static_cast<int>(a.lines.size()) * metrics.height();
        const int total = a.symbol + kSpacing + textHeight;
        const int top = std::max(0, (height() - total) / 2);
        SymbolImage::paint(painter, QRectF((width() - a.symbol) / 2.0, top, a.symbol, a.symbol), state_.symbol,
                           KeloColor::tertiary(), SymbolImage::Weight::regular);
        painter.setFont(font);
        painter.setPen(KeloColor::tertiary());
        int y = top + a.symbol + kSpacing;
        for (const QString& line : a.lines) {
            painter.drawText(QRect(0, y, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignVCenter, line);
            y += metrics.height();
        }
    }

private:
    static constexpr int kSpacing = 4;
    // The least a symbol is drawn when a small tile needs the room for the text's second line.
    static constexpr int kLeastSymbol = 12;
    static int symbolSide() { return static_cast<int>(std::ceil(SymbolImage::sideForPointSize(B::emptyIconSize))); }
    static int lineHeight() { return QFontMetrics(keloFont(11)).height(); }

    struct Arrangement {
        QStringList lines;
        int symbol = 0;
    };

    // At most two lines, the second truncated at its tail. A text that needs
    // two lines keeps them in a short tile by drawing the symbol smaller;
    // only when even that does not fit is it one truncated line.
    Arrangement arrange() const {
        const QFont font = keloFont(11);
        const QFontMetrics metrics(font);
        const int width = std::max(0, this->width());
        const QString text = QString::fromStdString(state_.text);
        Arrangement a{{}, symbolSide()};
        const QStringList two = wrapped(text, font, metrics, width, 2);
        if (two.size() < 2) {
            a.lines = two;
            return a;
        }
        const int roomForSymbol = height() - kSpacing - 2 * metrics.height();
        if (roomForSymbol >= kLeastSymbol) {
            a.symbol = std::min(a.symbol, roomForSymbol);
            a.lines = two;
        } else {
            a.lines = wrapped(text, font, metrics, width, 1);
        }
        return a;
    }

    static QStringList wrapped(const QString& text, const QFont& font, const QFontMetrics& metrics, int width,
                               int maxLines) {
        QStringList lines;
        QTextLayout layout(text, font);
        layout.beginLayout();
        while (static_cast<int>(lines.size()) < maxLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            if (static_cast<int>(lines.size()) == maxLines - 1) {
                lines << metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
                break;
            }
            lines << text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return lines;
    }

    HomeEmptyState state_;
};

// One clipboard entry on Home: its colour swatch or its kind's symbol, then
// its one-line text, on a rounded white 0.08 row 22 points high. It takes no
// clicks: the whole tile opens the Clipboard tab.
class HomeClipboardRowView final : public QWidget {
public:
    explicit HomeClipboardRowView(HomeClipboardPreview::Row row, QWidget* parent = nullptr)
        : QWidget(parent),
          row_(std::move(row)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(static_cast<int>(B::clipboardRowHeight));
        setAccessibleName(QString::fromStdString(row_.text));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRectF bounds(rect());
        QPainterPath shape;
        shape.addRoundedRect(bounds, B::rowCornerRadius, B::rowCornerRadius);
        painter.fillPath(shape, tileWhite(B::rowFillOpacity));

        constexpr double padding = 8;
        constexpr double spacing = 4;
        const HomeClipboardPreview::Mark mark = HomeClipboardPreview::mark(row_);
        double x = padding;
        const double mid = bounds.center().y();
        if (mark.swatch) {
            const double side = ColorHex::homeSwatchSize;
            const QRectF circle(x, mid - side / 2, side, side);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgbF(static_cast<float>(mark.swatch->red),
                                              static_cast<float>(mark.swatch->green),
                                              static_cast<float>(mark.swatch->blue)));
            painter.drawEllipse(circle);
            const double w = ColorHex::swatchStrokeWidth;
            painter.setPen(QPen(tileWhite(ColorHex::swatchStrokeOpacity), w));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle.adjusted(w / 2, w / 2, -w / 2, -w / 2));
            x += side;
        } else {
            const double side = SymbolImage::sideForPointSize(11);
            SymbolImage::paint(painter, QRectF(x, mid - side / 2, side, side), mark.symbol, KeloColor::tertiary());
            x += side;
        }
        x += spacing;
        const QFont font = keloFont(11);
        const QFontMetrics metrics(font);
        const int room = std::max(0, static_cast<int>(bounds.width() - x - padding));
        painter.setFont(font);
        painter.setPen(KeloColor::secondary());
        painter.drawText(QRectF(x, 0, room, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(QString::fromStdString(row_.text), Qt::ElideRight, room));
    }

private:
    HomeClipboardPreview::Row row_;
};

// The three lyric lines, sitting at the bottom of the lyrics tile: the
// previous and next lines small and tertiary, the current one large in a
// LyricLineSwap so that a new line replaces it with that view's transition.
class HomeLyricLinesView final : public QWidget {
public:
    explicit HomeLyricLinesView(QWidget* parent = nullptr) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(static_cast<int>(B::lyricLineSpacing));
        column->addStretch(1);
        const QFont small = keloFont(B::lyricPreviousFontSize);
        previous_ = new HomeTextLine(small, KeloColor::tertiary(), QFontMetrics(small).height(), 1, this);
        column->addWidget(previous_);
        current_ = new LyricLineSwap(Qt::AlignLeft | Qt::AlignVCenter, this);
        current_->setAttribute(Qt::WA_TransparentForMouseEvents);
        current_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        current_->setFixedHeight(currentHeight());
        column->addWidget(current_);
        next_ = new HomeTextLine(keloFont(B::lyricNextFontSize), KeloColor::tertiary(), QFontMetrics(small).height(), 1,
                                 this);
        column->addWidget(next_);
    }

    void show(const HomeLyricSnippet& snippet) {
        previous_->setText(QString::fromStdString(snippet.previous));
        next_->setText(QString::fromStdString(snippet.next));
        const QString current = QString::fromStdString(snippet.current);
        const int height = currentHeight();
        current_->setLine(snippet.current, [current, height](QWidget* parent) {
            auto* line = new HomeTextLine(currentFont(), KeloColor::primary(), height, B::lyricCurrentMinScale, parent);
            line->setText(current);
            return line;
        });
    }

private:
    static QFont currentFont() { return keloFont(B::lyricCurrentFontSize, QFont::DemiBold); }
    static int currentHeight() { return QFontMetrics(currentFont()).height(); }

    HomeTextLine* previous_ = nullptr;
    LyricLineSwap* current_ = nullptr;
    HomeTextLine* next_ = nullptr;
};

HomeTextLine* tileLabel(std::string_view text, QWidget* parent) {
    const QFont font = keloFont(B::tileLabelFontSize, QFont::Medium);
    auto* label = new HomeTextLine(font, KeloColor::tertiary(), QFontMetrics(font).height(), 1, parent);
    label->setText(qtext(text));
    return label;
}

HomeLyricsCase lyricsCase(LyricsUIState::Kind kind) {
    switch (kind) {
        case LyricsUIState::Kind::synced:
            return HomeLyricsCase::synced;
        case LyricsUIState::Kind::plain:
            return HomeLyricsCase::plain;
        case LyricsUIState::Kind::failed:
            return HomeLyricsCase::failed;
        case LyricsUIState::Kind::off:
            return HomeLyricsCase::off;
        case LyricsUIState::Kind::waiting:
            return HomeLyricsCase::waiting;
        case LyricsUIState::Kind::loading:
            return HomeLyricsCase::loading;
        case LyricsUIState::Kind::instrumental:
            return HomeLyricsCase::instrumental;
        case LyricsUIState::Kind::notFound:
            return HomeLyricsCase::notFound;
    }
    return HomeLyricsCase::notFound;
}

// Scaled pictures of the player's art, kept while their source and size stay.
struct ScaledArt {
    qint64 key = 0;
    QSize pixels;
    QImage image;
};

const QImage& scaledArt(ScaledArt& slot, const QImage& image, QSize pixels) {
    if (slot.key != image.cacheKey() || slot.pixels != pixels) {
        slot = {image.cacheKey(), pixels, CoverView::aspectFilled(image, pixels)};
    }
    return slot.image;
}

}  // namespace

HomeTabView::HomeTabView(HomeTabModels models, QWidget* parent) : QWidget(parent), m_(std::move(models)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    artFade_.onChange = [this] {
        if (!artFade_.isRunning() && artFade_.value() >= 1) leavingArt_ = QImage();
        if (playerTile_) playerTile_->update();
    };
    timeline_.setInterval(static_cast<int>(Home::lyricsTickSeconds * 1000));
    connect(&timeline_, &QTimer::timeout, this, &HomeTabView::tick);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, static_cast<int>(HomeGridInsets::tabTopPadding), 0, 0);
    column->setSpacing(static_cast<int>(B::gap));
    if (m_.makeAccessibilityCard) {
        card_ = m_.makeAccessibilityCard(this);
        if (card_) column->addWidget(card_);
    }

    grid_ = new QWidget(this);
    grid_->setMinimumHeight(static_cast<int>(B::minGridHeight));
    auto* grid = new QHBoxLayout(grid_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(static_cast<int>(B::gap));
    column->addWidget(grid_, 1);

    buildPlayerTile();
    grid->addWidget(playerTile_, 1);

    auto* right = new QVBoxLayout();
    right->setSpacing(static_cast<int>(B::gap));
    buildLyricsTile();
    right->addWidget(lyricsTile_, 1);
    bottomRow_ = new QHBoxLayout();
    bottomRow_->setSpacing(static_cast<int>(B::gap));
    buildClipboardTile();
    bottomRow_->addWidget(clipboardTile_, 1);
    shortcutsArea_ = new QWidget(this);
    shortcutsArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    shortcutsArea_->setMinimumHeight(static_cast<int>(HomeShortcutLayout::minimumAreaHeight));
    auto* areaColumn = new QVBoxLayout(shortcutsArea_);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    areaColumn->setSpacing(static_cast<int>(HomeShortcutLayout::gap));
    bottomRow_->addWidget(shortcutsArea_, 1);
    right->addLayout(bottomRow_, 1);
    grid->addLayout(right, 1);

    MusicModel* music = &m_.music;
    connections_ = {
        connect(music, &MusicModel::trackChanged, this,
                [this] {
                    updatePlayer();
                    updateLyrics();
                }),
        connect(music, &MusicModel::artworkChanged, this, &HomeTabView::updatePlayer),
        connect(music, &MusicModel::lyricsChanged, this, &HomeTabView::updateLyrics),
        connect(music, &MusicModel::settingsChanged, this, &HomeTabView::updateLyrics),
        connect(&m_.clipboard, &ClipboardModel::itemsChanged, this, &HomeTabView::updateClipboard),
        connect(&m_.clipboard, &ClipboardModel::settingsChanged, this, &HomeTabView::updateClipboard),
        connect(&m_.registry, &ModuleRegistry::revisionChanged, this, &HomeTabView::updateVisibility),
        connect(&m_.shortcuts, &KeloShortcutStore::userChanged, this, &HomeTabView::rebuildShortcuts),
        connect(&m_.tint, &HomePlayerTint::changed, playerTile_, qOverload<>(&QWidget::update)),
    };

    visibility_ = HomeBentoVisibility::resolve(m_.registry.isEnabled(Home::musicModuleID),
                                               m_.registry.isEnabled(Home::clipboardModuleID));
    updateVisibility();
    updatePlayer();
    updateLyrics();
    updateClipboard();
    rebuildShortcuts();
}

HomeTabView::~HomeTabView() {
    for (const auto& c : connections_) disconnect(c);
}

bool HomeTabView::reduceMotion() const {
    return KeloEnvironment::reduceMotion(this);
}

void HomeTabView::open(const ModuleID& id) {
    // The shell animates the change of tab (its spring, or a 0.1 s ease-out under Reduce Motion).
    if (onOpenTab) onOpenTab(id);
}

// --- player ---------------------------------------------------------------------

void HomeTabView::buildPlayerTile() {
    playerTile_ = new HomeBentoTile(
        std::string(Home::openMusicTitle), [this] { open(Home::musicModuleID); }, this);
    auto* content = playerTile_->content();

    auto* disabled = new HomeEmptyStateView(playerTile_);
    playerDisabled_ = disabled;
    content->addWidget(playerDisabled_, 1);

    playerBody_ = new QWidget(playerTile_);
    playerBody_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto* body = new QVBoxLayout(playerBody_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    cover_ = new CoverView("kelo", B::playerCoverHeight, playerBody_);
    body->addWidget(cover_, 0, Qt::AlignHCenter);
    body->addSpacing(8);
    body->addStretch(1);
    titleLine_ = new HomeTextLine(keloFont(B::playerTitleFontSize, QFont::DemiBold), Qt::white,
                                  B::playerTitleLineHeight, 1, playerBody_);
    body->addWidget(titleLine_);
    artistLine_ = new HomeTextLine(keloFont(B::playerArtistFontSize), tileWhite(B::fullBleedSecondaryOpacity),
                                   B::playerArtistLineHeight, 1, playerBody_);
    body->addWidget(artistLine_);
    body->addSpacing(static_cast<int>(B::playerTextToBarSpacing));
    progress_ = new HomeProgressHover(m_.music, Qt::white, tileWhite(B::fullBleedSecondaryOpacity), playerBody_);
    if (m_.clock) progress_->row()->setClock(m_.clock);
    body->addWidget(progress_);
    body->addSpacing(4);
    controls_ = new HomePlayerControls(playerBody_);
    controls_->onCommand = [music = &m_.music](const std::string& command) { music->control(command); };
    body->addWidget(controls_);
    content->addWidget(playerBody_, 1);
}

void HomeTabView::updatePlayer() {
    const auto& track = m_.music.track();
    const bool hasArtwork = !m_.music.artwork().isNull();
    player_ = Home::player(track, hasArtwork, !visibility_.musicDisabled);

    playerDisabled_->setVisible(player_.disabled.has_value());
    playerBody_->setVisible(!player_.disabled.has_value());
    if (player_.disabled) static_cast<HomeEmptyStateView*>(playerDisabled_)->setState(*player_.disabled);
    playerTile_->setBackdrop(player_.showsBackdrop ? HomeBentoTile::Backdrop([this](QPainter& p, const QRectF& r) {
        paintPlayerBackdrop(p, r);
    })
                                                   : HomeBentoTile::Backdrop());

    if (!player_.disabled) {
        cover_->setVisible(player_.coverSeed.has_value());
        if (player_.coverSeed) cover_->setSeed(*player_.coverSeed);
        auto* title = static_cast<HomeTextLine*>(titleLine_);
        title->setText(QString::fromStdString(player_.title));
        title->setColor(player_.titleIsSecondary ? tileWhite(B::fullBleedSecondaryOpacity) : QColor(Qt::white));
        auto* artist = static_cast<HomeTextLine*>(artistLine_);
        artist->setVisible(player_.artist.has_value());
        artist->setText(player_.artist ? QString::fromStdString(*player_.artist) : QString());
        progress_->setVisible(player_.showsProgress);
        if (track) progress_->setTrack(*track);
        progress_->refreshControl();
        controls_->setPlaying(player_.isPlaying);
        controls_->setEnabled(player_.controlsEnabled);
    }
    updateArtwork();
    refreshTintIfNeeded();
}

void HomeTabView::updateArtwork() {
    const auto& track = m_.music.track();
    const QImage& artwork = m_.music.artwork();
    std::optional<std::string> artworkIdentity;
    if (!artwork.isNull()) artworkIdentity = "image:" + std::to_string(artwork.cacheKey());
    const std::string paletteKey =
        track ? HomePaletteCache::key(track->title, track->artist,
                                      track->album ? std::optional<std::string_view>(*track->album) : std::nullopt)
              : HomePaletteCache::key(std::nullopt, std::nullopt, std::nullopt);
    const std::string identity = Home::tintIdentity(paletteKey, artworkIdentity);
    tintIdentity_ = identity;
    if (identity == artIdentity_) return;
    artIdentity_ = identity;
    // A new identity fades the art in (ease-in-out 0.6 s; at once under Reduce Motion).
    const MotionCurve curve = Home::tintAnimation(reduceMotion());
    if (art_.cacheKey() != artwork.cacheKey() || art_.isNull() != artwork.isNull()) {
        leavingArt_ = isVisible() && curve.kind != MotionCurve::Kind::none ? art_ : QImage();
        art_ = artwork;
        if (leavingArt_.isNull() && art_.isNull()) {
            artFade_.setImmediately(1);
        } else {
            artFade_.setImmediately(0);
            artFade_.animateTo(1, isVisible() ? curve : MotionCurve::none());
        }
    }
    playerTile_->update();
}

void HomeTabView::refreshTintIfNeeded() {
    // The tint follows the tile while it is shown, whether or not Music is on.
    if (!isVisible() || refreshedIdentity_ == tintIdentity_) return;
    refreshedIdentity_ = tintIdentity_;
    ++tintRefreshes_;
    m_.tint.refresh(m_.music.track(), m_.music.artwork(), "");
}

void HomeTabView::paintPlayerBackdrop(QPainter& painter, const QRectF& bounds) {
    painter.fillRect(bounds, fromRGB(HomePlayerBackdrop::neutralBase));
    const double fade = std::clamp(artFade_.value(), 0.0, 1.0);
    const bool showsArt = !art_.isNull() && fade > 0;
    const bool showsLeaving = !leavingArt_.isNull() && fade < 1;
    if (!showsArt && !showsLeaving) return;

    const QRectF artRect(bounds.left(), bounds.top(), bounds.width(), HomePlayerFullBleed::artHeight(bounds.height()));
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(static_cast<int>(std::ceil(artRect.width() * ratio)),
                       static_cast<int>(std::ceil(artRect.height() * ratio)));
    static thread_local ScaledArt current, leaving;
    const double base = painter.opacity();
    painter.save();
    painter.setClipRect(artRect, Qt::IntersectClip);
    if (showsLeaving) {
        painter.setOpacity(base * (1 - fade));
        painter.drawImage(artRect, scaledArt(leaving, leavingArt_, pixels));
    }
    if (showsArt) {
        painter.setOpacity(base * fade);
        painter.drawImage(artRect, scaledArt(current, art_, pixels));
    }
    painter.restore();

    // The art fades into a dark lower part the text sits on.
    const double level = HomePlayerFullBleed::baseWhite;
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    for (const auto& stop : HomePlayerFullBleed::stops) {
        gradient.setColorAt(stop.location,
                            QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level),
                                             static_cast<float>(level), static_cast<float>(stop.opacity)));
    }
    gradient.setColorAt(
        0, QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level), static_cast<float>(level), 0));
    painter.save();
    painter.setOpacity(base * (showsArt ? 1.0 : 1 - fade));
    painter.fillRect(bounds, gradient);
    painter.restore();
}

// --- lyrics -----------------------------------------------------------------------

void HomeTabView::buildLyricsTile() {
    lyricsTile_ = new HomeBentoTile(
        std::string(Home::openMusicTitle), [this] { open(Home::musicModuleID); }, this);
    auto* content = lyricsTile_->content();
    content->setSpacing(4);
    content->addWidget(tileLabel(Home::lyricsLabel, lyricsTile_));
    lyricsEmpty_ = new HomeEmptyStateView(lyricsTile_);
    content->addWidget(lyricsEmpty_, 1);
    lyricsLines_ = new HomeLyricLinesView(lyricsTile_);
    content->addWidget(lyricsLines_, 1);
}

void HomeTabView::updateLyrics() {
    const auto& track = m_.music.track();
    const LyricsUIState& lyrics = m_.music.lyrics();
    lyricsBody_ = Home::lyricsBody(track.has_value(), lyricsCase(lyrics.kind));
    const bool empty = lyricsBody_.kind == HomeLyricsBody::Kind::empty;
    lyricsEmpty_->setVisible(empty);
    lyricsLines_->setVisible(!empty);
    if (empty) {
        static_cast<HomeEmptyStateView*>(lyricsEmpty_)->setState(*lyricsBody_.empty);
        snippet_.reset();
    } else if (lyricsBody_.kind == HomeLyricsBody::Kind::plain) {
        snippet_ = HomeLyricSnippet::plain(lyrics.text);
        static_cast<HomeLyricLinesView*>(lyricsLines_)->show(*snippet_);
    }
    updateTimeline();
}

void HomeTabView::updateTimeline() {
    const bool synced = lyricsBody_.kind == HomeLyricsBody::Kind::synced;
    const bool run = isVisible() && Home::runsLyricsTimeline(m_.music.track().has_value(),
                                                          lyricsCase(m_.music.lyrics().kind), visibility_.showLyrics);
    if (synced) tick();  // the lines of now, whether or not the clock runs
    if (run && !timeline_.isActive()) {
        timeline_.start();
    } else if (!run) {
        timeline_.stop();
    }
}

void HomeTabView::tick() {
    const LyricsUIState& lyrics = m_.music.lyrics();
    if (lyrics.kind != LyricsUIState::Kind::synced || !m_.music.track()) return;
    const double position = HomeLyricSnippet::syncedPosition(m_.music.track(), m_.clock ? m_.clock() : currentDate(),
                                                             m_.music.lyricsOffsetMs());
    HomeLyricSnippet snippet = HomeLyricSnippet::synced(lyrics.document, position);
    if (snippet_ == snippet) return;
    snippet_ = std::move(snippet);
    static_cast<HomeLyricLinesView*>(lyricsLines_)->show(*snippet_);
}

// --- clipboard --------------------------------------------------------------------

void HomeTabView::buildClipboardTile() {
    clipboardTile_ = new HomeBentoTile(
        std::string(Home::openClipboardTitle), [this] { open(Home::clipboardModuleID); }, this);
    auto* content = clipboardTile_->content();
    content->setSpacing(4);
    clipboardHeader_ = new QWidget(clipboardTile_);
    clipboardHeader_->setFixedHeight(static_cast<int>(ColorHex::homeButtonSize));
    auto* header = new QHBoxLayout(clipboardHeader_);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(4);
    header->addWidget(tileLabel(Home::clipboardLabel, clipboardHeader_), 1);
    // The eyedropper keeps its own clicks; the rest of the header opens the tab.
    colorPicker_ = ColorPickerButton::make(m_.clipboard, ColorHex::homeButtonSize, clipboardHeader_);
    header->addWidget(colorPicker_, 0, Qt::AlignVCenter);
    content->addWidget(clipboardHeader_);
    clipboardEmpty_ = new HomeEmptyStateView(clipboardTile_);
    content->addWidget(clipboardEmpty_, 1);
    clipboardRowsBox_ = new QWidget(clipboardTile_);
    clipboardRowsBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
    clipboardRowsBox_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto* rows = new QVBoxLayout(clipboardRowsBox_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    content->addWidget(clipboardRowsBox_, 1);
}

std::optional<HomeEmptyState> HomeTabView::clipboardEmptyState() const {
    if (!rows_.empty()) return std::nullopt;
    return Home::clipboardEmptyState(m_.clipboard.paused());
}

void HomeTabView::updateClipboard() {
    auto rows = HomeClipboardPreview::latest(m_.clipboard.items(), B::maxClipboardRows);
    const bool same = rows == rows_ && !rows.empty();
    rows_ = std::move(rows);
    const auto empty = clipboardEmptyState();
    clipboardEmpty_->setVisible(empty.has_value());
    clipboardRowsBox_->setVisible(!empty);
    if (empty) static_cast<HomeEmptyStateView*>(clipboardEmpty_)->setState(*empty);
    if (same) return;
    auto* layout = static_cast<QVBoxLayout*>(clipboardRowsBox_->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Hidden at once: the deletion waits for the event loop.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const auto& row : rows_) layout->addWidget(new HomeClipboardRowView(row, clipboardRowsBox_));
    layout->addStretch(1);
}

// --- shortcuts --------------------------------------------------------------------

void HomeTabView::rebuildShortcuts() {
    area_ = Home::shortcutArea(m_.shortcuts.user(), visibility_.shortcutsFullWidth());
    auto* column = static_cast<QVBoxLayout*>(shortcutsArea_->layout());
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* cell = row->takeAt(0)) {
                if (QWidget* w = cell->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete cell;
            }
        }
        delete item;
    }
    addButton_ = nullptr;
    for (const auto& cells : area_.layout.rows) {
        auto* row = new QHBoxLayout();
        row->setSpacing(static_cast<int>(HomeShortcutLayout::gap));
        for (const HomeShortcutCell& cell : cells) {
            QWidget* button = nullptr;
            if (cell.kind == HomeShortcutCell::Kind::add) {
                addButton_ = new HomeAddShortcutButton(
                    [this] {
                        if (onAddShortcut) onAddShortcut();
                    },
                    shortcutsArea_);
                button = addButton_;
            } else {
                button = new HomeShortcutButton(area_.shortcuts.at(static_cast<std::size_t>(cell.index)), m_.openLink,
                                                shortcutsArea_);
            }
            row->addWidget(button, 1);
        }
        column->addLayout(row, 1);
    }
}

std::vector<HomeShortcutButton*> HomeTabView::shortcutButtons() const {
    std::vector<HomeShortcutButton*> buttons;
    auto* column = shortcutsArea_->layout();
    for (int i = 0; i < column->count(); ++i) {
        QLayout* row = column->itemAt(i)->layout();
        if (!row) continue;
        for (int j = 0; j < row->count(); ++j) {
            if (auto* b = qobject_cast<HomeShortcutButton*>(row->itemAt(j)->widget())) buttons.push_back(b);
        }
    }
    return buttons;
}

// --- visibility and lifetime ------------------------------------------------------

void HomeTabView::updateVisibility() {
    const HomeBentoVisibility wanted = HomeBentoVisibility::resolve(m_.registry.isEnabled(Home::musicModuleID),
                                                                    m_.registry.isEnabled(Home::clipboardModuleID));
    const bool widthChanged = wanted.shortcutsFullWidth() != visibility_.shortcutsFullWidth();
    const bool musicChanged = wanted.musicDisabled != visibility_.musicDisabled;
    visibility_ = wanted;
    lyricsTile_->setVisible(visibility_.showLyrics);
    clipboardTile_->setVisible(visibility_.showClipboard);
    if (widthChanged && shortcutsArea_->layout()->count() > 0) rebuildShortcuts();
    if (musicChanged && playerBody_) updatePlayer();
    updateTimeline();
}

void HomeTabView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshTintIfNeeded();
    updateTimeline();
}

void HomeTabView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timeline_.stop();
}

}  // namespace kelo
