#pragma once

#include <QWidget>
#include <string>

class QLabel;

namespace kelo {

class SymbolView;

// A warning line of the Music tab: a symbol before a plain text that wraps
// onto as many centred lines as it needs.
class MusicNoticeLabel final : public QWidget {
    Q_OBJECT
public:
    MusicNoticeLabel(std::string symbol, double points, const QColor& color, QWidget* parent = nullptr);

    void setText(const std::string& text);
    QString text() const;
    QLabel* textLabel() const { return label_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitText();

    SymbolView* symbol_ = nullptr;
    QLabel* label_ = nullptr;
};

}  // namespace kelo
