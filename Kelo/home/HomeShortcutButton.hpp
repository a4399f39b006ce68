#pragma once

#include "core/home/KeloShortcut.hpp"
#include "Kelo/home/HomeMiniTileStyle.hpp"

#include <cstddef>
#include <functional>
#include <QImage>
#include <QString>
#include <string>

namespace kelo {

// One link of the Home shortcut area: the shortcut's picture (in its own
// colours) or its symbol, in a 24-point frame on a mini tile. A click hands an
// http(s) link to `openLink` (the desktop's default browser in the program);
// a shortcut without one is a disabled tile at 0.4, its picture grey, with no
// hover. Tooltip and accessible name: the title.
class HomeShortcutButton final : public HomeMiniTileStyle {
    Q_OBJECT
public:
    using LinkOpener = std::function<void(const std::string& url)>;

    HomeShortcutButton(KeloShortcut shortcut, LinkOpener openLink, QWidget* parent = nullptr);

    const KeloShortcut& shortcut() const { return shortcut_; }
    bool canOpen() const;
    // The picture it draws; null when it draws the symbol.
    QImage picture() const;

    // The shortcut's picture from the application's resources: "<name>.png"
    // (else ".svg") at the root, else in the "Felpo" folder. Found pictures are
    // kept for the life of the process; a failed lookup is tried again next time.
    static QImage bundleImage(const KeloShortcut& shortcut);
    static std::size_t cachedPictureCount();
    // Tests: where the resources' root is (":" by default), and an empty cache.
    static void setResourceRootForTesting(const QString& root);
    static void clearPictureCacheForTesting();

protected:
    bool showsHover() const override;
    double controlOpacity() const override;
    void paintLabel(QPainter& painter, const QRectF& rect) override;

private:
    KeloShortcut shortcut_;
    LinkOpener openLink_;
};

// The "Adicionar atalho" tile: a plus on a dashed mini tile, at 0.6 until hovered.
class HomeAddShortcutButton final : public HomeMiniTileStyle {
    Q_OBJECT
public:
    explicit HomeAddShortcutButton(std::function<void()> action, QWidget* parent = nullptr);

protected:
    double controlOpacity() const override;
    void paintLabel(QPainter& painter, const QRectF& rect) override;
};

}  // namespace kelo
