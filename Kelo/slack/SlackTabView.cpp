#include "Kelo/slack/SlackTabView.hpp"

#include "core/slack/SlackBusTexts.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloOverflowScroll.hpp"
#include "Kelo/slack/SlackModel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace kelo {

namespace {

using Kind = SlackBadgeState::Kind;

QLabel* textLabel(const std::string& text, double points, const QColor& color, QWidget* parent,
                  Qt::Alignment alignment = Qt::AlignLeft) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setFont(keloFont(points));
    label->setStyleSheet(KeloColor::textStyle(color));
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* bigLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = keloFont(54, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    label->setFont(font);
    label->setStyleSheet(KeloColor::textStyle(KeloColor::primary()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The empty state keeps its own height, so the sections below sit right under it.
EmptyStateView* compact(EmptyStateView* view) {
    view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return view;
}

QString countText(std::int64_t value, bool capped) {
    return QString::fromStdString(text::formatInteger(value) + (capped ? "+" : ""));
}

}  // namespace

SlackTabView::SlackTabView(SlackModel& model, std::function<void()> relaunch, QWidget* parent)
    : QWidget(parent),
      model_(model),
      relaunch_(std::move(relaunch)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&model_, &SlackModel::stateChanged, this, &SlackTabView::refreshView);
    connect(&model_, &SlackModel::verdictChanged, this, &SlackTabView::refreshView);
    connect(&model_, &SlackModel::attemptedChanged, this, &SlackTabView::refreshView);
    connect(&model_, &SlackModel::checked, this, &SlackTabView::refreshView);
    refreshView();
}

void SlackTabView::refreshView() {
    const SlackBadgeState& state = model_.state();
    // What the screen is made of; a count's value alone only moves the number.
    std::string signature = SlackBusTexts::plainState(state);
    if (state.kind == Kind::count) signature = state.capped ? "count+" : "count";
    signature += "|" + label(model_.verdict()) + (model_.attempted() ? "|1|" : "|0|");
    signature += text::join(model_.summaryLines(), "\n");
    if (signature != signature_ || !content_) {
        const bool wasCount = countLabel_ != nullptr;
        signature_ = std::move(signature);
        rebuild();
        if (state.kind == Kind::count) showCount(state.value, state.capped, wasCount);
        return;
    }
    if (state.kind == Kind::count && state.value != shownCount_) {
        countMessage_->setText(QString::fromStdString(state.message()));
        showCount(state.value, state.capped, true);
    }
}

void SlackTabView::showCount(std::int64_t value, bool capped, bool animated) {
    if (!countLabel_) return;
    const std::int64_t from = shownCount_;
    shownCount_ = value;
    if (countAnimation_) countAnimation_->stop();
    // Counting through every number only where it reads as counting.
    const bool counts = animated && !KeloEnvironment::reduceMotion(this) && from != value && from >= 0 && value >= 0 &&
                        value - from < 1000 && from - value < 1000;
    if (!counts) {
        countLabel_->setText(countText(value, capped));
        return;
    }
    if (!countAnimation_) {
        countAnimation_ = new QVariantAnimation(this);
        countAnimation_->setDuration(350);
        countAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    }
    countAnimation_->disconnect(this);
    countAnimation_->setStartValue(static_cast<qlonglong>(from));
    countAnimation_->setEndValue(static_cast<qlonglong>(value));
    QLabel* label = countLabel_;
    connect(countAnimation_, &QVariantAnimation::valueChanged, this,
            [label, capped](const QVariant& v) { label->setText(countText(v.toLongLong(), capped)); });
    connect(countAnimation_, &QVariantAnimation::finished, this,
            [label, value, capped] { label->setText(countText(value, capped)); });
    countAnimation_->start();
}

QWidget* SlackTabView::makeDisclosure(const QString& title, bool& open, QWidget* body) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 0, 12, 0);
    column->setSpacing(4);
    auto* toggle = new QToolButton(box);
    toggle->setText(title);
    toggle->setFont(keloFont(11));
    toggle->setCheckable(true);
    toggle->setChecked(open);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    toggle->setAutoRaise(true);
    toggle->setStyleSheet(KeloColor::textStyle(KeloColor::secondary()) + "; border: none;");
    column->addWidget(toggle, 0, Qt::AlignLeft);
    body->setParent(box);
    body->setVisible(open);
    column->addWidget(body);
    connect(toggle, &QToolButton::toggled, this, [toggle, body, &open](bool on) {
        open = on;
        toggle->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        body->setVisible(on);
    });
    return box;
}

void SlackTabView::addHowToFix(QVBoxLayout* column) {
    const std::vector<std::string> steps = model_.state().steps();
    if (steps.empty()) return;
    auto* body = new QWidget;
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(4);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        inner->addWidget(textLabel(text::formatInteger(static_cast<std::int64_t>(i + 1)) + ". " + steps[i], 11,
                                   KeloColor::tertiary(), body));
    }
    // Where the desktop keeps Slack's notification setting differs from one
    // desktop to the next: the steps say where, no button opens it.
    auto* open = new KeloPillButton("Abrir o Slack", body);
    connect(open, &QAbstractButton::clicked, this, [this] { model_.openSlack(); });
    inner->addWidget(open, 0, Qt::AlignHCenter);
    column->addWidget(makeDisclosure("Como resolver", howToOpen_, body));
}

void SlackTabView::addDetails(QVBoxLayout* column) {
    const std::vector<std::string> lines = model_.summaryLines();
    if (lines.empty()) return;
    auto* body = new QWidget;
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(4);
    for (const std::string& line : lines) inner->addWidget(textLabel(line, 11, KeloColor::tertiary(), body));
    auto* copy = new KeloPillButton("Copiar passo a passo", body);
    connect(copy, &QAbstractButton::clicked, this, [this] { model_.copyStepByStep(); });
    inner->addWidget(copy, 0, Qt::AlignHCenter);
    column->addWidget(makeDisclosure("Detalhes técnicos", detailsOpen_, body));
}

void SlackTabView::rebuild() {
    delete content_;
    countLabel_ = nullptr;
    countMessage_ = nullptr;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 8);
    column->setAlignment(Qt::AlignCenter);
    const SlackBadgeState& state = model_.state();
    switch (state.kind) {
        case Kind::count: {
            column->setSpacing(4);
            countLabel_ = bigLabel(countText(shownCount_, state.capped), page);
            column->addWidget(countLabel_);
            countMessage_ = textLabel(state.message(), 13, KeloColor::secondary(), page, Qt::AlignCenter);
            column->addWidget(countMessage_);
            break;
        }
        case Kind::dot:
            column->setSpacing(8);
            column->addWidget(bigLabel("\u2022", page));
            column->addWidget(textLabel(state.message(), 13, KeloColor::secondary(), page, Qt::AlignCenter));
            addHowToFix(column);
            addDetails(column);
            break;
        case Kind::needsAccessibility: {
            column->setSpacing(8);
            column->addWidget(compact(new EmptyStateView(
                "hand.raised", SlackBusTexts::needsAccessTitle(state, model_.verdict()),
                SlackBusTexts::needsAccessDetail, "Tentar de novo", [this] { model_.requestAccessibility(); }, page)));
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->setAlignment(Qt::AlignCenter);
            auto* check = new KeloPillButton("Verificar de novo", page);
            connect(check, &QAbstractButton::clicked, this, [this] { model_.refresh(true); });
            row->addWidget(check);
            if (relaunch_ && AccessibilityDiagnosis::offersRestart(model_.verdict(), model_.attempted())) {
                auto* restart = new KeloPillButton("Reiniciar o Kelo", page);
                connect(restart, &QAbstractButton::clicked, this, [this] {
                    model_.log("reiniciando o Kelo (pedido do usuário) para reconectar ao barramento de sessão");
                    relaunch_();
                });
                row->addWidget(restart);
            }
            column->addLayout(row);
            addHowToFix(column);
            addDetails(column);
            if (const auto guidance = SlackBusTexts::guidance(model_.verdict(), model_.attempted())) {
                QLabel* text = textLabel(*guidance, 11, KeloColor::tertiary(), page, Qt::AlignCenter);
                text->setContentsMargins(12, 0, 12, 0);
                column->addWidget(text);
            }
            break;
        }
        case Kind::slackNotRunning:
            column->addWidget(compact(new EmptyStateView(
                "bubble.left.and.bubble.right", state.message(),
                "Abra o Slack para o Kelo contar as mensagens não lidas.", "Abrir o Slack",
                [this] { model_.openSlack(); }, page)));
            break;
        default:
            column->setSpacing(8);
            column->addWidget(compact(new EmptyStateView(
                "bubble.left.and.bubble.right", state.message(), SlackBusTexts::detail(state), "Verificar agora",
                [this] { model_.refresh(false); }, page)));
            addHowToFix(column);
            addDetails(column);
            break;
    }
    content_ = new KeloOverflowScroll(page, this);
    layout()->addWidget(content_);
}

}  // namespace kelo
