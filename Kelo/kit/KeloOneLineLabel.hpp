#pragma once

#include <QLabel>
#include <QString>

namespace kelo {

// A label that keeps to one line and cuts its text with "…" where it does
// not fit; the text is always plain (a player's title is never markup). The
// whole text becomes the tooltip while it is cut. It asks for no minimum
// width, so a layout may narrow it freely.
class KeloOneLineLabel : public QLabel {
    Q_OBJECT
public:
    explicit KeloOneLineLabel(QWidget* parent = nullptr);
    KeloOneLineLabel(const QString& text, QWidget* parent = nullptr);

    // Sets the text (and drops the tooltip of an earlier cut one).
    void setFullText(const QString& text);
    // Whether the text is cut at the current width.
    bool isElided() const;
    // Where the "…" goes: at the end unless told otherwise (a link keeps both ends).
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return elideMode_; }
    // The text as drawn at the current width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();

    Qt::TextElideMode elideMode_ = Qt::ElideRight;
};

}  // namespace kelo
