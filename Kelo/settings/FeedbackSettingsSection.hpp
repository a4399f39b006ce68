#pragma once

#include "core/settings/KeloFeedback.hpp"
#include "Kelo/settings/SettingsPageContext.hpp"

#include <memory>
#include <optional>
#include <QWidget>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kelo {

class KeloFeedbackSender;
class KeloSettingsPage;

// What the feedback page needs of the composition root.
struct FeedbackPageServices {
    // Posts the form; null when this build has no feedback address, and then
    // nothing ever leaves the machine.
    std::shared_ptr<KeloFeedbackSender> sender;
    // Where to send feedback by hand when there is no sender; may be empty.
    std::string contact;
    std::string appVersion = "?";
    std::string appBuild = "?";
    // The kernel's major.minor.patch.
    std::string systemVersion;
};

// The feedback tab's form: a message, an optional reply address, what goes
// along, a counter and "Enviar" (also Ctrl+Return). It checks as the user
// types and shows one send's outcome until the next. Built afresh at every
// visit; a send still under way when it goes ends on the sender's side.
class FeedbackSettingsSection final : public QWidget {
    Q_OBJECT
public:
    enum class Phase { idle, sending, done };

    explicit FeedbackSettingsSection(FeedbackPageServices services, QWidget* parent = nullptr);

    // The tab's page: its title and this form, anchored at the option `feedback`.
    static KeloSettingsPage* makePage(const SettingsPageContext& context, FeedbackPageServices services);

    // The line shown in a build that sends nothing.
    static std::string noAddressText(const std::string& contact);

    // Sends the form as it stands; does nothing while it has issues or a send is under way.
    void send();

    Phase phase() const { return phase_; }
    const std::optional<KeloFeedbackOutcome>& outcome() const { return outcome_; }
    bool wantsReply() const { return wantsReply_; }
    // The address sent: the field's text while it is open, else "".
    std::string replyAddress() const;
    std::string message() const;

    QPlainTextEdit* editor() const { return editor_; }
    QLineEdit* emailField() const { return email_; }
    QPushButton* replyButton() const { return replyButton_; }
    QPushButton* sendButton() const { return sendButton_; }
    QLabel* counterLabel() const { return counter_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* attachmentsLabel() const { return attachments_; }
    QProgressBar* progress() const { return progress_; }

    static QColor successColor();
    static QColor failureColor();

private:
    void openReply();
    void finish(const KeloFeedbackOutcome& outcome);
    void refresh();
    void setStatus(const QString& text, const QColor& color);

    FeedbackPageServices services_;
    Phase phase_ = Phase::idle;
    std::optional<KeloFeedbackOutcome> outcome_;
    bool wantsReply_ = false;

    QPlainTextEdit* editor_ = nullptr;
    QLabel* counter_ = nullptr;
    QPushButton* replyButton_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLabel* attachments_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace kelo
