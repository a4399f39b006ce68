#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace kelo {

// Text wrapped at the width it gets and cut to `maxLines` lines, the last one
// ending in "…" when more would follow. Asks for no width of its own.
class KeloLinesLabel final : public QWidget {
    Q_OBJECT
public:
    KeloLinesLabel(int maxLines, QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setColor(const QColor& color);
    const QColor& color() const { return color_; }
    // The lines as drawn at the current width.
    QStringList shownLines() const { return linesFor(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
    QStringList linesFor(int width) const;

    int maxLines_;
    QString text_;
    QColor color_;
};

}  // namespace kelo
