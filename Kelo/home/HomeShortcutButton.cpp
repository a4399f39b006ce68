/*
 * Draws shortcut tiles and the add tile. A shortcut's picture is looked up through the resource
 * root among candidate file names, and a PNG is loaded directly. An SVG is rendered to fit 128
 * pixels. Found pictures are kept by icon asset name in a process-wide map. For a shortcut that
 * can't be opened, a desaturated copy is made once and kept in a second map under the same name.
 * Without a picture, the tile draws the shortcut's system symbol. A click resolves the link at
 * that moment and hands it to the opener.
 */
#include "Kelo/home/HomeShortcutButton.hpp"

#include "core/home/HomeTilePresentation.hpp"
#include "core/home/KeloHomeBento.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/SymbolImage.hpp"

#include <map>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

namespace kelo {

namespace {

// Pictures are drawn at most 24 points wide; this leaves room for a 4× screen.
constexpr int kVectorPixels = 128;

// Prefix for every candidate path. ":" is the root of Qt's resource system, and tests point it
// elsewhere.
QString gRoot = QStringLiteral(":");

// Found pictures by name, and their grey forms; main thread only, never emptied.
std::map<std::string, QImage, std::less<>>& pictures() {
    static std::map<std::string, QImage, std::less<>> cache;
    return cache;
}
std::map<std::string, QImage, std::less<>>& greyPictures() {
    static std::map<std::string, QImage, std::less<>> cache;
    return cache;
}

// A missing file yields a null image, which callers read as not found.
QImage loadPicture(const QString& path) {
    if (!QFileInfo::exists(path)) return {};
    if (!path.endsWith(QStringLiteral(".svg"))) return QImage(path);
    QSvgRenderer renderer(path);
    // An unreadable SVG, or one with no default size, is treated as missing.
    if (!renderer.isValid() || renderer.defaultSize().isEmpty()) return {};
    // The default size is fitted into 128×128 with its aspect kept: 48×32 becomes 128×85.
    const QSize size = renderer.defaultSize().scaled(kVectorPixels, kVectorPixels, Qt::KeepAspectRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the SVG is painted over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

// Fully desaturated, its transparency kept.
QImage grey(const QImage& source) {
    // Non-premultiplied ARGB32 lets each pixel take grey channels with its original alpha, with no
    // channel having to stay below alpha.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return image;
}

}  // namespace

HomeShortcutButton::HomeShortcutButton(KeloShortcut shortcut, LinkOpener openLink, QWidget* parent)
    : HomeMiniTileStyle(false, parent),
      shortcut_(std::move(shortcut)),
      openLink_(std::move(openLink)) {
    const QString title = QString::fromStdString(shortcut_.title);
    setToolTip(title);
    setAccessibleName(title);
    // Set once from the shortcut. A disabled button receives no clicks, so the lambda below only
    // runs for openable shortcuts.
    setEnabled(canOpen());
    connect(this, &QAbstractButton::clicked, this, [this] {
        const auto link = HomeTilePresentation::linkToOpen(shortcut_);
        // There is no call when the shortcut has no link, or when no opener was given.
        if (link && openLink_) openLink_(*link);
    });
}

bool HomeShortcutButton::canOpen() const {
    return shortcut_.isEnabled();
}

QImage HomeShortcutButton::picture() const {
    const QImage found = bundleImage(shortcut_);
    // Only a found picture of a shortcut that can't be opened is greyed. Everything else passes
    // through unchanged.
    if (found.isNull() || canOpen()) return found;
    auto& greys = greyPictures();
    // `iconAssetName` is read here only after `bundleImage` returned a picture, and it does that
    // only after reading the same name.
    auto it = greys.find(*shortcut_.iconAssetName);
    if (it == greys.end()) it = greys.emplace(*shortcut_.iconAssetName, grey(found)).first;
    return it->second;
}

QImage HomeShortcutButton::bundleImage(const KeloShortcut& shortcut) {
    const auto candidates = HomeTilePresentation::pictureCandidates(shortcut);
    // No candidates means no picture and no cache entry, so the symbol is drawn.
    if (candidates.empty()) return {};
    const std::string& name = *shortcut.iconAssetName;
    auto& cache = pictures();
    // The cache key is the asset name, not the candidate path, so one name maps to one picture
    // whichever file supplied it.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    for (const std::string& candidate : candidates) {
        QImage image = loadPicture(gRoot + "/" + QString::fromStdString(candidate));
        // The first candidate that loads wins. If none loads, nothing is stored, so the next call
        // reads the files again.
        if (image.isNull()) continue;
        cache.emplace(name, image);
        return image;
    }
    return {};
}

std::size_t HomeShortcutButton::cachedPictureCount() {
    return pictures().size();
}

void HomeShortcutButton::setResourceRootForTesting(const QString& root) {
    gRoot = root;
    // Pictures found under the old root must not survive a change of root.
    clearPictureCacheForTesting();
}

void HomeShortcutButton::clearPictureCacheForTesting() {
    pictures().clear();
    greyPictures().clear();
}

bool HomeShortcutButton::showsHover() const {
    return HomeTilePresentation::shortcutButton(shortcut_, isHovering()).highlighted;
}

double HomeShortcutButton::controlOpacity() const {
    // Opacity is asked with hover off, so it doesn't change while the pointer is over the tile.
    return HomeTilePresentation::shortcutButton(shortcut_, false).opacity;
}

void HomeShortcutButton::paintLabel(QPainter& painter, const QRectF& rect) {
    const double side = KeloHomeBento::shortcutMiniIconSize;
    // A square of `shortcutMiniIconSize` is centred in the tile's label rect.
    const QRectF frame(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const QImage image = picture();
    if (image.isNull()) {
        SymbolImage::paintCentred(painter, frame.center(), KeloHomeBento::shortcutGlyphSize, shortcut_.iconSystemName,
                                  KeloColor::primary(), SymbolImage::Weight::medium);
        return;
    }
    // Fitted into the frame, its aspect kept.
    const QSizeF fitted = QSizeF(image.size()).scaled(frame.size(), Qt::KeepAspectRatio);
    // For example, a 128×85 picture in a 24-point frame becomes about 24×15.9, inset about 4
    // points from the frame's top.
    const QRectF target(frame.center().x() - fitted.width() / 2, frame.center().y() - fitted.height() / 2,
                        fitted.width(), fitted.height());
    painter.drawImage(target, image);
}

HomeAddShortcutButton::HomeAddShortcutButton(std::function<void()> action, QWidget* parent)
    : HomeMiniTileStyle(true, parent) {
    // The title is read as UTF-8 with its explicit length, so it needs no terminating null.
    const QString title = QString::fromUtf8(HomeTilePresentation::addShortcutTitle.data(),
                                            static_cast<qsizetype>(HomeTilePresentation::addShortcutTitle.size()));
    setToolTip(title);
    setAccessibleName(title);
    // The action is moved into the lambda. An empty function makes the click do nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

double HomeAddShortcutButton::controlOpacity() const {
    // The opacity changes with hover, unlike a shortcut tile's.
    return HomeTilePresentation::addShortcutOpacity(isHovering());
}

void HomeAddShortcutButton::paintLabel(QPainter& painter, const QRectF& rect) {
    SymbolImage::paintCentred(painter, rect.center(), KeloHomeBento::shortcutGlyphSize,
                              HomeTilePresentation::addShortcutSymbol, KeloColor::primary(),
                              SymbolImage::Weight::medium);
}

}  // namespace kelo
