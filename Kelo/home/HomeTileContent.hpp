#pragma once

#include "core/home/HomeClipboardPreview.hpp"
#include "core/home/HomeLyricSnippet.hpp"
#include "core/home/HomeTabPresentation.hpp"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <string_view>

namespace kelo {

class LyricLineSwap;

// The pieces the Home tiles are made of. None takes clicks: a click falls
// through to the tile under it. Main thread.

// One line of text: tail-truncated, optionally shrunk (down to `minScale` of
// its size) before truncating, in a fixed height. It never widens its tile.
class HomeTextLine final : public QWidget {
public:
    HomeTextLine(QFont font, QColor color, double lineHeight, double minScale = 1, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont font_;
    QColor color_;
    double minScale_;
    QString text_;
};

// A tile's caption: medium, tertiary.
HomeTextLine* homeTileLabel(std::string_view text, QWidget* parent);

// A tile's empty or waiting state: the symbol at 20 points above the text at
// 11, both tertiary, centred in the tile; the text takes at most two lines.
class HomeEmptyStateView final : public QWidget {
public:
    explicit HomeEmptyStateView(QWidget* parent = nullptr);

    void setState(const HomeEmptyState& state);
    const HomeEmptyState& state() const { return state_; }

    // The text's lines and the symbol's side as drawn at the current size.
    QStringList lines() const { return arrange().lines; }
    int symbolSideShown() const { return arrange().symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Arrangement {
        QStringList lines;
        int symbol = 0;
    };

    // At most two lines, the second truncated at its tail. A text that needs
    // two lines keeps them in a short tile by drawing the symbol smaller;
    // only when even that does not fit is it one truncated line.
    Arrangement arrange() const;

    HomeEmptyState state_;
};

// One clipboard entry on Home: its colour swatch or its kind's symbol, then
// its one-line text, on a rounded white 0.08 row 22 points high. The whole
// tile opens the Clipboard tab.
class HomeClipboardRowView final : public QWidget {
public:
    explicit HomeClipboardRowView(HomeClipboardPreview::Row row, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    HomeClipboardPreview::Row row_;
};

// The three lyric lines, sitting at the bottom of the lyrics tile: the
// previous and next lines small and tertiary, the current one large in a
// LyricLineSwap so that a new line replaces it with that view's transition.
class HomeLyricLinesView final : public QWidget {
public:
    explicit HomeLyricLinesView(QWidget* parent = nullptr);

    void show(const HomeLyricSnippet& snippet);

private:
    HomeTextLine* previous_ = nullptr;
    LyricLineSwap* current_ = nullptr;
    HomeTextLine* next_ = nullptr;
};

}  // namespace kelo
