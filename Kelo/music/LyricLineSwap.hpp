#pragma once

#include "Kelo/kit/KeloAnimation.hpp"

#include <functional>
#include <QPointer>
#include <QWidget>
#include <string>

namespace kelo {

// Shows one lyric line (any widget the host builds) and animates its
// replacement when the line's key changes: the old line shrinks to 0.96 and
// fades out while the new one grows from 0.96 and fades in, in the same
// place, over 0.28 s (a plain 0.08 s fade with Reduce Motion). New content
// under the same key replaces the line at once. A line at rest is drawn as it
// is, without an effect: a graphics effect inside a scrolled area can leave it
// unpainted once the area scrolls.
class LyricLineSwap final : public QWidget {
    Q_OBJECT
public:
    using LineFactory = std::function<QWidget*(QWidget* parent)>;

    explicit LyricLineSwap(Qt::Alignment alignment = Qt::AlignCenter, QWidget* parent = nullptr);

    void setLine(std::string key, const LineFactory& line);
    const std::string& key() const { return key_; }
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);

    QWidget* current() const { return current_; }
    // The line leaving, while it leaves; null otherwise.
    QWidget* outgoing() const { return outgoing_; }
    // 0 … 1 through a change (1 when none runs).
    double progress() const { return progress_.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(QWidget* line);
    void applyMotion();

    Qt::Alignment alignment_;
    std::string key_;
    bool hasLine_ = false;
    QPointer<QWidget> current_;
    QPointer<QWidget> outgoing_;
    KeloAnimatedValue progress_{1};
};

}  // namespace kelo
