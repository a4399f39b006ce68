#pragma once

#include <optional>
#include <QWidget>
#include <string>

class QLabel;
class QVBoxLayout;

namespace kelo {

// A group of options on a settings page: an optional title (headline) above a
// rounded body that holds the controls, help and warnings top to bottom. The
// body is filled with white at 0.1 when flat (a solid surface around it, or
// Reduce Transparency) and at 0.06 over material; the title stays outside it.
class KeloSettingsCard final : public QWidget {
    Q_OBJECT
public:
    // `content`, when given, is the first piece of the body.
    explicit KeloSettingsCard(std::optional<std::string> title, QWidget* content = nullptr, QWidget* parent = nullptr);

    // Adds `widget` below what the body holds.
    void add(QWidget* widget);

    QLabel* titleLabel() const { return title_; }  // null without a title
    QWidget* body() const { return body_; }
    QWidget* content() const { return content_; }  // the first piece added, or null
    // 0.1 flat, 0.06 otherwise: what the body is filled with now.
    double fillOpacity() const;

    static constexpr double flatFill = 0.1;
    static constexpr double materialFill = 0.06;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QLabel* title_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QWidget* content_ = nullptr;
};

}  // namespace kelo
