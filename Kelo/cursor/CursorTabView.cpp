/*
 * Shows the Cursor usage tab: a fixed title, a notice line, a fixed note, and between the title
 * and the notice a block that depends on the model's phase. The constructor lays out the fixed
 * labels and subscribes to the model's `changed` signal. Each signal runs `update`, which throws
 * away the old block and builds a new one from the model's current phase, usage lines, read time
 * and failure. The block's buttons either call the model's `onOpenSettings` hook or force a
 * `refresh(true)`. Nothing on screen is kept between rebuilds, so the model is the only state.
 */
#include "Kelo/cursor/CursorTabView.hpp"

#include "core/cursor/CursorUsageFormatter.hpp"
#include "core/cursor/CursorUsagePhase.hpp"
#include "Kelo/cursor/CursorModel.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kelo {

namespace {

// The fonts of the tab: body text, the caption and the second caption.
QFont cursorBodyFont() {
    return keloFont(13);
}
QFont cursorCaptionFont() {
    return keloFont(11);
}
QFont cursorCaption2Font() {
    return keloFont(10);
}

// Every text in the tab is built here: a word-wrapped label coloured through a style sheet.
// `HexArgb` keeps the colour's alpha, so translucent kit colours stay translucent. `centred` picks
// horizontal centring; otherwise the text is left-aligned.
QLabel* cursorLabel(const std::string& text, const QFont& font, const QColor& color, bool centred, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setFont(font);
    label->setStyleSheet("color: " + color.name(QColor::HexArgb));
    label->setWordWrap(true);
    label->setAlignment(centred ? Qt::AlignHCenter : Qt::AlignLeft);
    return label;
}

// The usage lines, leading-aligned, in a column of their own.
QWidget* cursorLines(const std::vector<std::string>& lines, const QFont& font, const QColor& color, int spacing,
                     QWidget* parent) {
    // The labels are children of `box`, so a recursive child search from the phase block still
    // finds them. The zero margins keep the lines flush with the block's other content.
    auto* box = new QWidget(parent);
    box->setObjectName("cursorUsageLines");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (const std::string& line : lines) column->addWidget(cursorLabel(line, font, color, false, box));
    return box;
}

}  // namespace

CursorTabView::CursorTabView(CursorModel& model, QWidget* parent, DateClock now)
    : QWidget(parent),
      model_(model),
      now_(std::move(now)) {
    // The fixed labels are added in the order title, notice, note, so the phase block inserted at
    // index 1 always lands right after the title.
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 12, 0, 12);
    column_->setSpacing(12);
    column_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* title = cursorLabel("Uso do Cursor", keloFont(14, QFont::DemiBold), KeloColor::primary(), true, this);
    title->setObjectName("cursorTitle");
    column_->addWidget(title);

    // Starts empty; `update` fills it and hides it while the model has no notice.
    notice_ = cursorLabel("", cursorCaption2Font(), KeloColor::secondary(), true, this);
    notice_->setObjectName("cursorNotice");
    column_->addWidget(notice_);

    auto* note = cursorLabel("Não oficial: formato do endereço não confirmado e pode quebrar a qualquer momento.",
                             cursorCaption2Font(), KeloColor::tertiary(), true, this);
    note->setObjectName("cursorNote");
    column_->addWidget(note);

    // The first `update` runs by hand, so the tab shows the current phase without waiting for a
    // change.
    connect(&model_, &CursorModel::changed, this, &CursorTabView::update);
    update();
}

void CursorTabView::update() {
    buildBlock();
    // Runs after `buildBlock`, so the notice follows the model state that the new block was built
    // from.
    notice_->setText(QString::fromStdString(model_.notice()));
    notice_->setVisible(!model_.notice().empty());
}

void CursorTabView::buildBlock() {
    // On the first build `block_` is still null. A later rebuild takes the old block out of the
    // layout and hides it at once. `deleteLater` waits for the event loop, so a rebuild started
    // from one of the old block's own buttons does not destroy that button while its click is
    // still being handled.
    if (block_) {
        column_->removeWidget(block_);
        block_->hide();
        block_->deleteLater();
    }
    block_ = new QWidget(this);
    block_->setObjectName("cursorPhaseBlock");
    auto* column = new QVBoxLayout(block_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    // Buttons are parented to the new block and go with it when it is replaced. "Open settings"
    // buttons call the model's hook only when one is set. Every other button forces a read with
    // `refresh(true)`.
    const auto button = [this](const char* title, bool openSettings) {
        auto* b = new KeloPillButton(title, block_);
        if (openSettings) {
            connect(b, &QAbstractButton::clicked, this, [this] {
                if (model_.onOpenSettings) model_.onOpenSettings();
            });
        } else {
            connect(b, &QAbstractButton::clicked, this, [this] { model_.refresh(true); });
        }
        return b;
    };
    // Body text: centred, body font, primary colour unless the caller passes another.
    const auto body = [this](const std::string& text, const QColor& color = KeloColor::primary()) {
        return cursorLabel(text, cursorBodyFont(), color, true, block_);
    };

    switch (model_.phase()) {
        case CursorUsagePhase::disabled:
            column->addWidget(body("Recurso experimental desligado."));
            column->addWidget(cursorLabel("Usa um endereço interno do Cursor e tem risco para a sua conta. Leia o "
                                          "aviso e ative em Ajustes > Avançado.",
                                          cursorCaptionFont(), KeloColor::secondary(), true, block_));
            column->addWidget(button("Abrir Ajustes", true), 0, Qt::AlignHCenter);
            break;
        case CursorUsagePhase::needsConsent:
            column->addWidget(body("Falta o seu consentimento."));
            column->addWidget(button("Abrir Ajustes", true), 0, Qt::AlignHCenter);
            break;
        case CursorUsagePhase::needsLogin:
            column->addWidget(body("Entre no Cursor para ver o uso."));
            column->addWidget(cursorLabel("O login é feito numa janela do Kelo, em Ajustes > Avançado.",
                                          cursorCaptionFont(), KeloColor::secondary(), true, block_));
            column->addWidget(button("Abrir Ajustes", true), 0, Qt::AlignHCenter);
            break;
        case CursorUsagePhase::loading: {
            auto* spinner = new QProgressBar(block_);
            spinner->setObjectName("cursorSpinner");
            spinner->setRange(0, 0);  // turns without a value
            spinner->setTextVisible(false);
            spinner->setFixedSize(48, 6);
            column->addWidget(spinner, 0, Qt::AlignHCenter);
            column->addWidget(body("Lendo o uso…"));
            break;
        }
        case CursorUsagePhase::ready: {
            // The usage lines use 3-pixel spacing. The caption under them dates the reading
            // against the injected clock: a reading five minutes before `now_()` shows "lido há 5
            // min".
            column->addWidget(cursorLines(model_.usageLines(), cursorBodyFont(), KeloColor::primary(), 3, block_));
            column->addWidget(cursorLabel(CursorUsageFormatter::lastRead(model_.readAt(), now_()), cursorCaption2Font(),
                                          KeloColor::tertiary(), true, block_));
            column->addWidget(button("Atualizar", false), 0, Qt::AlignHCenter);
            break;
        }
        case CursorUsagePhase::unreadable: {
            const auto& failure = model_.failure();
            // With no failure recorded, the title says there is no reading yet instead of giving a
            // reason.
            const std::string title = failure ? "Não consegui ler: " + failure->reason() + "."
                                              : std::string("Não consegui ler: ainda não há leitura.");
            auto* titleLabel = body(title, KeloColor::orange());
            titleLabel->setObjectName("cursorFailureTitle");
            column->addWidget(titleLabel);
            const std::vector<std::string> lines = model_.usageLines();
            // The last good values appear only when the model still has usage lines, in the
            // smaller font and secondary colour.
            if (!lines.empty()) {
                column->addWidget(
                    cursorLabel("Último valor lido (" + CursorUsageFormatter::lastRead(model_.readAt(), now_()) + "):",
                                cursorCaptionFont(), KeloColor::secondary(), true, block_));
                column->addWidget(cursorLines(lines, keloFont(11), KeloColor::secondary(), 2, block_));
            }
            auto* row = new QWidget(block_);
            auto* buttons = new QHBoxLayout(row);
            buttons->setContentsMargins(0, 0, 0, 0);
            buttons->setSpacing(8);
            buttons->addWidget(button("Tentar de novo", false));
            // "Tentar de novo" is always offered. The settings button is added only when the
            // failure says to sign in again, as after an HTTP 401.
            if (failure && failure->suggestsLogin()) buttons->addWidget(button("Abrir Ajustes", true));
            column->addWidget(row, 0, Qt::AlignHCenter);
            break;
        }
    }
    // Between the title and the notice.
    column_->insertWidget(1, block_);
}

}  // namespace kelo
