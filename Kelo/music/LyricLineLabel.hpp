#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace kelo {

// One lyric line: plain text in centred lines, at most `maxLines` of them.
// Text that needs more first shrinks, down to `minScale` of its size, then
// the last line ends in "…".
class LyricLineLabel final : public QWidget {
    Q_OBJECT
public:
    LyricLineLabel(const QString& text, double points, QFont::Weight weight, const QColor& color, int maxLines,
                   double minScale = 1, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setColor(const QColor& color);

    // How the text sits at `width`: its font's scale and its lines as drawn.
    struct Laid {
        double scale = 1;
        QStringList lines;
        int lineHeight = 0;
        int height() const { return lineHeight * static_cast<int>(std::max<qsizetype>(lines.size(), 1)); }
    };
    Laid laidOut(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont fontAt(double scale) const;

    QString text_;
    double points_;
    QFont::Weight weight_;
    QColor color_;
    int maxLines_;
    double minScale_;
    mutable int cachedWidth_ = -1;
    mutable Laid cached_;
};

}  // namespace kelo
