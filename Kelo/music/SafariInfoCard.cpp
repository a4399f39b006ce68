/*
 * Builds the Safari help card and keeps it in step with the Safari source's diagnosis. The
 * constructor lays out a header with banner text and close button, a row of four text buttons in a
 * fixed order, and a steps area, then connects the source's changed signal to refresh. refresh
 * decides whether the card shows at all and which buttons appear, and rebuildSteps repopulates the
 * steps area. actionTitles and trigger read and press the visible buttons by title.
 */
#include "Kelo/music/SafariInfoCard.hpp"

#include "core/app/PermissionGuideCatalog.hpp"
#include "core/nowplaying/SafariDiagnosis.hpp"
#include "core/text/Strings.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/music/SafariIndicatorButton.hpp"
#include "Kelo/music/SafariMediaSource.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kelo {

namespace {

constexpr const char* kAllow = "Permitir Safari";
constexpr const char* kOpenPane = "Abrir Ajustes de Automação";
constexpr const char* kCopy = "Copiar comando";
constexpr const char* kShowSteps = "Como resolver";
constexpr const char* kHideSteps = "Esconder passos";
constexpr const char* kCardAutomationAnchor = "Privacy_Automation";
constexpr double kInfoCardPadding = 10;
constexpr double kRadius = 10;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Sets both text roles of the palette, so the colour holds whichever role the widget paints its
// text with.
void colour(QWidget* widget, const QColor& c) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, c);
    palette.setColor(QPalette::Text, c);
    widget->setPalette(palette);
}

// Wrapping plain text: page titles and error messages never read as markup.
QLabel* wrappingLabel(const QColor& c) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(keloFont(11));
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    // A Minimum vertical policy keeps a wrapped label from being squeezed below the height of its
    // lines.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    colour(label, c);
    return label;
}

// A text button without a surface: secondary text, primary while hovered.
class PlainTextButton final : public KeloHoverButton {
public:
    explicit PlainTextButton(const QString& title, QWidget* parent = nullptr) : KeloHoverButton(parent) {
        setText(title);
        setAccessibleName(title);
        setFont(keloFont(11));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        // Width is the text's advance plus two pixels and height the font's line height plus two,
        // both rounded up, so a one-line title fits without being cut.
        return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 2,
                     static_cast<int>(std::ceil(metrics.height())) + 2);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        QColor c = KeloColor::secondary();
        if (isHovering()) c = KeloColor::primary();
        painter.setPen(c);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

}  // namespace

SafariInfoCard::SafariInfoCard(SafariMediaSource& safari, SafariCardActions actions, QWidget* parent)
    : QWidget(parent),
      safari_(safari),
      actions_(std::move(actions)) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Wrapped lines make the card taller when it is narrower.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kInfoCardPadding, kInfoCardPadding, kInfoCardPadding, kInfoCardPadding);
    column->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->setAlignment(Qt::AlignTop);
    text_ = wrappingLabel(KeloColor::secondary());
    header->addWidget(text_, 1, Qt::AlignTop);
    close_ = new KeloIconButton("xmark", 16);
    close_->setSymbolPointSize(10);
    close_->setSymbolWeight(SymbolImage::Weight::semibold);
    close_->setSymbolColor(KeloColor::tertiary());
    close_->setAccessibleName(QStringLiteral("Fechar o aviso do Safari"));
    close_->setCursor(Qt::PointingHandCursor);
    connect(close_, &QAbstractButton::clicked, this, &SafariInfoCard::closeRequested);
    header->addWidget(close_, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch(1);
    // Buttons enter buttons_ in creation order, and refresh indexes them 0 to 2 as allow, pane and
    // copy, so this order must hold. An accessible name, when given, replaces the title set by the
    // button's constructor.
    const auto add = [&](const char* title, const char* accessible, std::function<void()> act) {
        auto* b = new PlainTextButton(QString::fromUtf8(title));
        if (accessible) b->setAccessibleName(QString::fromUtf8(accessible));
        connect(b, &QAbstractButton::clicked, this, std::move(act));
        row->addWidget(b);
        buttons_.push_back(b);
        return b;
    };
    add(kAllow, nullptr, [this] { safari_.requestAutomation(nullptr); });
    add(kOpenPane, "Abrir Ajustes do Sistema, Privacidade e Segurança, Automação", [this] {
        // Without an openPrivacyPane the click does nothing; refresh hides the button in that case
        // as well.
        if (actions_.openPrivacyPane) actions_.openPrivacyPane(kCardAutomationAnchor);
    });
    add(kCopy, "Copiar o comando tccutil para zerar a Automação do Kelo", [this] {
        if (actions_.copyText) actions_.copyText(SafariDiagnosis::resetCommand(bundleID()));
    });
    // Toggling only flips showSteps_ and refreshes; the flag survives later source changes, and
    // each new card starts with it false.
    stepsButton_ = add(kShowSteps, nullptr, [this] {
        showSteps_ = !showSteps_;
        refresh();
    });
    row->addStretch(1);
    column->addLayout(row);

    steps_ = new QWidget;
    stepsColumn_ = new QVBoxLayout(steps_);
    stepsColumn_->setContentsMargins(0, 0, 0, 0);
    stepsColumn_->setSpacing(2);
    column->addWidget(steps_);
    // Room beyond the wrapped lines stays below them.
    column->addStretch(1);

    // Every change of the source reruns refresh, so visibility, colour and steps follow the
    // diagnosis without the owner calling in.
    connect(&safari_, &SafariMediaSource::changed, this, &SafariInfoCard::refresh);
    refresh();
}

std::string SafariInfoCard::bundleID() const {
    // An empty bundleID falls back to the catalog's default, used for both the reset command and
    // the steps.
    return actions_.bundleID.empty() ? std::string(PermissionGuideCatalog::defaultBundleID) : actions_.bundleID;
}

void SafariInfoCard::refresh() {
    const SafariDiagnosis& diagnosis = safari_.diagnosis();
    const std::optional<std::string> banner = diagnosis.bannerText();
    // A blocked-JavaScript problem shows nothing even when it has banner text; with no banner the
    // card is empty too.
    const bool show = banner && diagnosis.problem().kind != SafariDiagnosis::Problem::Kind::javascriptBlocked;
    hasContent_ = show;
    // With nothing to say the card takes no room at all.
    const QList<QWidget*> children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Widgets added through the nested layouts are direct children of the card, so this reaches
    // the text, close button, every action button and the steps area; the per-button lines below
    // then narrow what shows.
    for (QWidget* child : children) child->setVisible(show);
    layout()->setContentsMargins(show ? QMargins(kInfoCardPadding, kInfoCardPadding, kInfoCardPadding, kInfoCardPadding) : QMargins());
    if (show) {
        text_->setText(qs(*banner));
        colour(text_, diagnosis.bannerNeedsAction() ? SafariIndicatorButton::amber() : KeloColor::secondary());
        // The steps button is not touched here, so it stays visible whenever the card shows.
        buttons_[0]->setVisible(diagnosis.canRequestAutomation());
        buttons_[1]->setVisible(diagnosis.showsAutomationPaneButton() && actions_.openPrivacyPane != nullptr);
        buttons_[2]->setVisible(diagnosis.showsResetCommand());
        stepsButton_->setText(QString::fromUtf8(showSteps_ ? kHideSteps : kShowSteps));
        stepsButton_->setAccessibleName(stepsButton_->text());
        stepsButton_->updateGeometry();
        // Rebuilt on every refresh, so a diagnosis change while the steps are open replaces them
        // with the new problem's steps.
        rebuildSteps();
        steps_->setVisible(showSteps_);
    }
    updateGeometry();
    update();
}

void SafariInfoCard::rebuildSteps() {
    // takeAt(0) until the column is empty deletes each label together with its layout item.
    while (QLayoutItem* item = stepsColumn_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!showSteps_) return;
    const std::vector<std::string> own = safari_.diagnosis().stepsForProblem(bundleID());
    const std::vector<std::string> setup = SafariDiagnosis::setupSteps();
    // The problem's own steps come first when it has any; otherwise the general setup steps are
    // listed alone, with no summary line.
    for (const std::string& step : own.empty() ? setup : own) {
        stepsColumn_->addWidget(wrappingLabel(KeloColor::secondary()));
        // The text is set through the layout's last item, which is the label just added.
        static_cast<QLabel*>(stepsColumn_->itemAt(stepsColumn_->count() - 1)->widget())->setText(qs(step));
    }
    if (!own.empty()) {
        QLabel* summary = wrappingLabel(KeloColor::tertiary());
        // With own steps, one more tertiary line joins all setup steps with spaces; a problem with
        // three steps therefore shows four lines.
        summary->setText(qs("Passo a passo completo: " + text::join(setup, " ")));
        stepsColumn_->addWidget(summary);
    }
}

std::vector<std::string> SafariInfoCard::actionTitles() const {
    std::vector<std::string> titles;
    if (!hasContent_) return titles;
    for (const KeloHoverButton* b : buttons_) {
        if (!b->isHidden()) titles.push_back(b->text().toStdString());
    }
    return titles;
}

bool SafariInfoCard::trigger(std::string_view title) {
    for (KeloHoverButton* b : buttons_) {
        // Matches on the current text, so the steps button answers to whichever of its two titles
        // it now shows; only the first match is clicked.
        if (hasContent_ && !b->isHidden() && b->text().toStdString() == title) {
            b->click();
            return true;
        }
    }
    return false;
}

int SafariInfoCard::heightForWidth(int width) const {
    if (!hasContent_) return 0;
    // totalHeightForWidth includes the layout's margins, which refresh sets only for a shown card.
    return layout()->totalHeightForWidth(width);
}

QSize SafariInfoCard::sizeHint() const {
    if (!hasContent_) return {0, 0};
    const QSize hint = layout()->totalSizeHint();
    // The height is taken at the hinted width, so it counts the lines as wrapped at that width.
    return {hint.width(), heightForWidth(hint.width())};
}

void SafariInfoCard::paintEvent(QPaintEvent*) {
    if (!hasContent_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Only the rounded fill is painted; the translucent background attribute keeps the corners
    // outside it see-through.
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(shape, KeloColor::fill());
}

}  // namespace kelo
