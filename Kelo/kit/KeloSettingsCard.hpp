#pragma once

#include <optional>
#include <QFrame>
#include <string>

class QLabel;
class QVBoxLayout;

namespace kelo {

// A block of the settings window: an optional title above the content, on a
// padded, rounded surface a little lighter than the window.
class KeloSettingsCard final : public QFrame {
    Q_OBJECT
public:
    explicit KeloSettingsCard(std::optional<std::string> title, QWidget* content, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }  // null without a title
    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_ = nullptr;
    QWidget* content_ = nullptr;
};

}  // namespace kelo
