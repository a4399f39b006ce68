#pragma once

#include <optional>
#include <QLayout>
#include <QScrollArea>
#include <QSizeF>
#include <vector>

namespace kelo {

// Lays every item over the others at the top-left corner, offering each the
// whole rectangle; as tall as the viewport or as the tallest item, whichever is more.
class KeloFillOrGrowLayout final : public QLayout {
    Q_OBJECT
public:
    explicit KeloFillOrGrowLayout(QWidget* parent = nullptr);
    ~KeloFillOrGrowLayout() override;

    // The rule: h = the viewport height (0 when not above 0); height = max(h,
    // item heights); width = the proposed width, else the widest item (0 for none).
    static QSizeF fittingSize(std::optional<double> proposedWidth, double viewportHeight,
                              const std::vector<QSizeF>& itemSizes);

    double viewportHeight() const { return viewportHeight_; }
    void setViewportHeight(double height);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // Each item's size when offered `width` (or its natural width) and the viewport height.
    std::vector<QSizeF> itemSizes(std::optional<int> width) const;

    std::vector<QLayoutItem*> items_;
    double viewportHeight_ = 0;
};

// The vertical container around a tab's content: content shorter than the
// visible area gets the whole visible height; taller content scrolls. The
// scroll bar (the panel's thin one) shows only when there is something to
// scroll. The container never takes the keyboard itself.
class KeloOverflowScroll final : public QScrollArea {
    Q_OBJECT
public:
    explicit KeloOverflowScroll(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    KeloFillOrGrowLayout* fillLayout() const { return layout_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();

    QWidget* content_;
    QWidget* host_;
    KeloFillOrGrowLayout* layout_;
    bool relayingOut_ = false;
};

}  // namespace kelo
