#pragma once

#include <functional>
#include <QWidget>
#include <string>

class QLabel;
class QVariantAnimation;
class QVBoxLayout;

namespace kelo {

class SlackModel;

// The Slack tab: the unread count in large type when Slack publishes a
// number, otherwise a screen that says what is wrong with what to do about
// it, the numbered fix-it steps and the technical details to copy. Rebuilt
// when what it shows changes; a new count counts up or down to its value.
class SlackTabView final : public QWidget {
    Q_OBJECT
public:
    // `relaunch` is "Reiniciar o Kelo"; never offered without it.
    SlackTabView(SlackModel& model, std::function<void()> relaunch, QWidget* parent = nullptr);

    // The large count; null on the other screens.
    QLabel* countLabel() const { return countLabel_; }
    // The count's animation toward the model's value; null when none ran.
    QVariantAnimation* countAnimation() const { return countAnimation_; }
    // The disclosure sections, as the user left them.
    bool howToFixOpen() const { return howToOpen_; }
    bool detailsOpen() const { return detailsOpen_; }

private:
    void refreshView();
    void rebuild();
    void showCount(std::int64_t value, bool capped, bool animated);
    QWidget* makeDisclosure(const QString& title, bool& open, QWidget* body);
    void addHowToFix(QVBoxLayout* column);
    void addDetails(QVBoxLayout* column);

    SlackModel& model_;
    std::function<void()> relaunch_;
    QWidget* content_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QLabel* countMessage_ = nullptr;
    QVariantAnimation* countAnimation_ = nullptr;
    std::int64_t shownCount_ = 0;
    bool howToOpen_ = false;
    bool detailsOpen_ = false;
    std::string signature_;
};

}  // namespace kelo
