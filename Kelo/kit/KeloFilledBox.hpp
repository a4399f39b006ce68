#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace kelo {

// A rounded fill behind whatever it holds.
class KeloFilledBox : public QWidget {
    Q_OBJECT
public:
    KeloFilledBox(QColor color, double radius, QWidget* parent = nullptr);

    void setFill(QColor color, double radius);

    // The same fill, antialiased, for views that draw it themselves.
    static void paintRoundedFill(QPainter& painter, const QRectF& rect, double radius, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    double radius_;
};

}  // namespace kelo
