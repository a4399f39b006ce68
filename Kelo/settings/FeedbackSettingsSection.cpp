/*
 * Builds and runs the feedback form. The constructor lays out a message editor, a counter row with
 * a reply button, an email field hidden until asked for, a fixed attachments line, and a send row
 * with a button, a busy bar and a status label. Every edit and state change ends in refresh(),
 * which rebuilds all visible state from phase_, wantsReply_, outcome_ and the issues KeloFeedback
 * finds in the current text. send() checks and encodes the form, moves phase_ from idle to sending
 * and hands the body to the sender. finish() then stores the outcome, moves to done and, on
 * success, empties the form.
 */
#include "Kelo/settings/FeedbackSettingsSection.hpp"

#include "core/settings/KeloFeedbackSender.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/settings/SettingsView.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kelo {

namespace {

// HexArgb yields "#AARRGGBB", so the alpha of each palette color reaches the style sheets.
QString feedbackCss(const QColor& color) {
    return color.name(QColor::HexArgb);
}

QString feedbackQt(const std::string& text) {
    return QString::fromStdString(text);
}

// Plain-text format keeps counter, status and attachment strings from being read as rich text; the
// status carries outcome and issue texts from KeloFeedback.
QLabel* captionLabel(double points, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(keloFont(points));
    return label;
}

}  // namespace

FeedbackSettingsSection::FeedbackSettingsSection(FeedbackPageServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)) {
    setObjectName("feedbackSection");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName("message");
    editor_->setFont(keloFont(13));
    editor_->setMinimumHeight(90);
    editor_->setMaximumHeight(180);
    // Tab moves focus on to the next field instead of typing a tab into the message.
    editor_->setTabChangesFocus(true);
    editor_->setStyleSheet("QPlainTextEdit { color: " + feedbackCss(KeloColor::primary()) + "; background: " +
                           feedbackCss(KeloColor::fill()) + "; border: none; border-radius: 6px; padding: 4px; }");
    column->addWidget(editor_);

    auto* counterRow = new QHBoxLayout;
    // The default family's digits are of equal width (Qt 6.4 cannot ask for tabular figures).
    counter_ = captionLabel(11, this);
    counter_->setObjectName("counter");
    counterRow->addWidget(counter_);
    counterRow->addStretch(1);
    replyButton_ = new QPushButton("quero resposta", this);
    replyButton_->setObjectName("wantsReply");
    replyButton_->setFlat(true);
    replyButton_->setCursor(Qt::PointingHandCursor);
    replyButton_->setFont(keloFont(11));
    replyButton_->setStyleSheet("QPushButton { color: " + feedbackCss(KeloColor::accentText()) +
                                "; background: transparent; border: none; padding: 0; }");
    counterRow->addWidget(replyButton_);
    column->addLayout(counterRow);

    email_ = new QLineEdit(this);
    email_->setObjectName("email");
    email_->setPlaceholderText("seu e-mail (se quiser retorno)");
    email_->setFont(keloFont(13));
    email_->setStyleSheet("QLineEdit { color: " + feedbackCss(KeloColor::primary()) +
                          "; background: " + feedbackCss(KeloColor::fill()) + "; border: 1px solid " +
                          feedbackCss(KeloColor::tertiary()) + "; border-radius: 5px; padding: 3px 6px; }");
    // The field starts hidden. openReply shows it, and refresh keeps its visibility tied to
    // wantsReply_ from then on.
    email_->hide();
    column->addWidget(email_);

    attachments_ = captionLabel(10, this);
    attachments_->setObjectName("attachments");
    attachments_->setWordWrap(true);
    // The attachments line is built once from the versions in services_ and never refreshed, since
    // nothing in the form changes them.
    attachments_->setText(
        feedbackQt(KeloFeedback::attachmentsText(services_.appVersion, services_.appBuild, services_.systemVersion)));
    attachments_->setStyleSheet("color: " + feedbackCss(KeloColor::secondary()));
    column->addWidget(attachments_);

    auto* sendRow = new QHBoxLayout;
    sendRow->setSpacing(8);
    sendButton_ = new QPushButton("Enviar", this);
    sendButton_->setObjectName("send");
    sendButton_->setToolTip("Ctrl+Return");
    sendButton_->setStyleSheet("QPushButton { color: " + feedbackCss(KeloColor::primary()) +
                               "; background: " + feedbackCss(KeloColor::fill()) +
                               "; border: none; border-radius: 6px; padding: 4px 14px; }"
                               "QPushButton:hover { background: " +
                               feedbackCss(KeloColor::fillHover()) +
                               "; } QPushButton:disabled { color: " + feedbackCss(KeloColor::tertiary()) + "; }");
    sendRow->addWidget(sendButton_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("sendingProgress");
    // A 0..0 range turns the bar into a busy indicator with no percentage. refresh shows it only
    // while sending.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedSize(48, 6);
    progress_->hide();
    sendRow->addWidget(progress_);
    status_ = captionLabel(11, this);
    status_->setObjectName("status");
    status_->setWordWrap(true);
    // The status can be selected with the mouse so an error sentence can be copied.
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sendRow->addWidget(status_, 1);
    column->addLayout(sendRow);

    // Both text fields rerun refresh on every change, so the counter, the issue line and the send
    // button follow the typing.
    connect(editor_, &QPlainTextEdit::textChanged, this, &FeedbackSettingsSection::refresh);
    connect(email_, &QLineEdit::textChanged, this, &FeedbackSettingsSection::refresh);
    connect(replyButton_, &QPushButton::clicked, this, &FeedbackSettingsSection::openReply);
    connect(sendButton_, &QPushButton::clicked, this, &FeedbackSettingsSection::send);
    // Ctrl+Return and Ctrl+keypad Enter both send. The context limits them to focus inside this
    // section. The lambda checks the button's enabled state, so a shortcut obeys the same rules as
    // a click.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (sendButton_->isEnabled()) send();
        });
    }
    // The first refresh sets the counter, the status and the button for the empty form before any
    // edit.
    refresh();
}

KeloSettingsPage* FeedbackSettingsSection::makePage(const SettingsPageContext&, FeedbackPageServices services) {
    // The context argument is not used. The page is the feedback tab's empty page plus one titled
    // card, anchored so the option `feedback` can scroll to it.
    KeloSettingsPage* page = SettingsView::emptyPage(SettingsTab::feedback);
    auto* card = new KeloSettingsCard("Mandar feedback", new FeedbackSettingsSection(std::move(services)));
    card->setObjectName("feedbackCard");
    keloSettingsAnchor(card, KeloSettingsOptionID::feedback);
    page->add(card);
    return page;
}

// The contact is trimmed first: "  a@b  " gives the second sentence with "a@b", while an empty or
// all-blank contact gives the first sentence alone.
std::string FeedbackSettingsSection::noAddressText(const std::string& contact) {
    const std::string where = KeloFeedback::trimmed(contact);
    if (where.empty()) return "Este Kelo não envia feedback pela rede.";
    return "Este Kelo não envia feedback pela rede; mande sua mensagem para " + where + ".";
}

QColor FeedbackSettingsSection::successColor() {
    return QColor(48, 209, 88);
}

QColor FeedbackSettingsSection::failureColor() {
    return QColor(255, 69, 58);
}

std::string FeedbackSettingsSection::message() const {
    // The untrimmed text; trimming and checks are left to KeloFeedback.
    return editor_->toPlainText().toStdString();
}

std::string FeedbackSettingsSection::replyAddress() const {
    // While the field is closed the address is "" even if the field still holds text.
    return wantsReply_ ? email_->text().toStdString() : std::string();
}

void FeedbackSettingsSection::openReply() {
    wantsReply_ = true;
    email_->show();
    email_->setFocus();
    // The refresh hides the reply button now that wantsReply_ is set.
    refresh();
}

void FeedbackSettingsSection::send() {
    // Returns with no change while a send is under way or when no sender exists. A null payload or
    // a failed encode also returns quietly, leaving phase_ idle.
    if (phase_ == Phase::sending || !services_.sender) return;
    const std::optional<KeloFeedbackPayload> payload = KeloFeedback::payload(
        message(), replyAddress(), services_.appVersion, services_.appBuild, services_.systemVersion);
    if (!payload) return;
    auto body = KeloFeedback::encode(*payload);
    if (!body) return;
    // The phase is set and refreshed before the body goes out, so the editor and the button are
    // locked even if the sender takes long.
    phase_ = Phase::sending;
    refresh();
    // The QPointer lets the callback drop an outcome that arrives after this section has been
    // destroyed, as happens when the tab is left mid-send.
    services_.sender->send(std::move(*body), [self = QPointer<FeedbackSettingsSection>(this)](KeloFeedbackOutcome o) {
        if (self) self->finish(o);
    });
}

void FeedbackSettingsSection::finish(const KeloFeedbackOutcome& outcome) {
    // Phase and outcome are stored before the fields are cleared, because clearing the editor
    // fires textChanged. The refresh that runs then must already see the outcome.
    phase_ = Phase::done;
    outcome_ = outcome;
    // Only a success empties the form and closes the reply field. A failure keeps the message and
    // address so the user can send again.
    if (outcome.isSuccess()) {
        wantsReply_ = false;
        email_->clear();
        email_->hide();
        editor_->clear();
    }
    refresh();
}

void FeedbackSettingsSection::setStatus(const QString& text, const QColor& color) {
    status_->setText(text);
    status_->setStyleSheet("color: " + feedbackCss(color));
}

void FeedbackSettingsSection::refresh() {
    const std::string trimmedMessage = KeloFeedback::trimmed(message());
    // The first issue in the list decides both the counter's color and the idle status line.
    const std::vector<KeloFeedbackIssue> issues = KeloFeedback::issues(message(), replyAddress());
    const bool sending = phase_ == Phase::sending;
    // The counter turns red only when the first issue is messageTooLong.
    const bool tooLong = !issues.empty() && issues.front().kind == KeloFeedbackIssue::Kind::messageTooLong;

    counter_->setText(feedbackQt(KeloFeedback::counterText(trimmedMessage)));
    counter_->setStyleSheet("color: " + feedbackCss(tooLong ? failureColor() : KeloColor::secondary()));
    replyButton_->setVisible(!wantsReply_);
    email_->setVisible(wantsReply_);
    // While sending, the editor and the email field are read-only and disabled, so the sent text
    // cannot change under the request.
    editor_->setReadOnly(sending);
    editor_->setEnabled(!sending);
    email_->setEnabled(!sending);
    // Sending needs a sender, no send under way and no issues at all. An empty message counts as
    // an issue here even though its text is never shown.
    sendButton_->setEnabled(services_.sender && !sending && issues.empty());
    progress_->setVisible(sending);

    // After a first send, phase_ stays done, and its outcome stays on screen while the user types,
    // until the next send moves it to sending.
    switch (phase_) {
        case Phase::sending:
            setStatus("Enviando…", KeloColor::secondary());
            break;
        case Phase::done:
            // outcome_ is always set when phase_ is done, because finish assigns it right after
            // the phase.
            setStatus(feedbackQt(outcome_->text()), outcome_->isSuccess() ? successColor() : failureColor());
            break;
        case Phase::idle:
            // An empty message raises no status text, so a fresh form is not shown as an error.
            // Any other first issue shows in orange.
            if (!issues.empty() && issues.front().kind != KeloFeedbackIssue::Kind::emptyMessage) {
                setStatus(feedbackQt(issues.front().text()), KeloColor::orange());
            } else if (!services_.sender) {
                setStatus(feedbackQt(noAddressText(services_.contact)), KeloColor::secondary());
            } else {
                setStatus({}, KeloColor::secondary());
            }
            break;
    }
}

}  // namespace kelo
