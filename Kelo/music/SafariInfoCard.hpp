#pragma once

#include "Kelo/music/SafariCardActions.hpp"

#include <functional>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace kelo {

class KeloHoverButton;
class KeloIconButton;
class SafariMediaSource;

// The help card under the Safari indicator: the Safari source's banner (amber
// when the user can act), a close cross, the buttons that fit the problem
// ("Permitir Safari", "Abrir Ajustes de Automação", "Copiar comando") and the
// steps behind "Como resolver". It shows nothing while Safari works or while
// JavaScript from Apple Events is blocked. Follows the source's changes; the
// steps' flag lives and dies with this card. Main thread only.
class SafariInfoCard final : public QWidget {
    Q_OBJECT
public:
    SafariInfoCard(SafariMediaSource& safari, SafariCardActions actions, QWidget* parent = nullptr);

    // Whether the card has something to show for the current diagnosis.
    bool hasContent() const { return hasContent_; }
    bool showsSteps() const { return showSteps_; }
    // The titles of the action buttons shown now, in order.
    std::vector<std::string> actionTitles() const;
    // Clicks the action with that title; false when it is not shown.
    bool trigger(std::string_view title);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The close cross: the Music tab sets its flag to false.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void rebuildSteps();
    std::string bundleID() const;

    SafariMediaSource& safari_;
    SafariCardActions actions_;
    bool showSteps_ = false;
    bool hasContent_ = false;
    QLabel* text_ = nullptr;
    KeloIconButton* close_ = nullptr;
    std::vector<KeloHoverButton*> buttons_;
    KeloHoverButton* stepsButton_ = nullptr;
    QWidget* steps_ = nullptr;
    QVBoxLayout* stepsColumn_ = nullptr;
};

}  // namespace kelo
