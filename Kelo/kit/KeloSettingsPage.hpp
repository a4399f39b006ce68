#pragma once

#include "Kelo/kit/KeloOneLineLabel.hpp"

#include <QLabel>
#include <QScrollArea>
#include <string>

class QVBoxLayout;

namespace kelo {

// One settings page: a vertical scroll of cards and sections, 20 apart and 20
// from every edge, each as wide as the page. Its background is clear, so the
// settings window's surface shows through.
class KeloSettingsPage final : public QScrollArea {
    Q_OBJECT
public:
    explicit KeloSettingsPage(QWidget* parent = nullptr);

    // Adds `widget` below what the page holds.
    void add(QWidget* widget);
    QWidget* body() const { return body_; }

protected:
    // A wheel over a drop-down, slider or number field the user has not
    // focused scrolls the page instead of changing the setting.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

// A caption explaining the controls above it: secondary colour, one line, cut
// with "…" where it does not fit (the whole text is then its tooltip).
class KeloSettingsHelp final : public KeloOneLineLabel {
    Q_OBJECT
public:
    explicit KeloSettingsHelp(const std::string& text, QWidget* parent = nullptr);
};

// A caption saying something is off or missing: orange, on as many lines as it needs.
class KeloSettingsWarning final : public QLabel {
    Q_OBJECT
public:
    explicit KeloSettingsWarning(const std::string& text, QWidget* parent = nullptr);
};

}  // namespace kelo
