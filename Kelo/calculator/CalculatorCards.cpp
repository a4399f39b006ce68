/*
 * Builds the calculator's side cards: a shared card base with a painted background and a
 * fixed-size column, a reusable text-row button, an examples card listing the engine's examples,
 * and a history card mirroring the model's session history. Rows report picks and clearing through
 * callbacks given by the owner; only the copy buttons call the model directly. The history card
 * rebuilds all rows on every historyChanged and defers deleting the old widgets, so a click
 * handler running on one of them can finish first.
 */
#include "Kelo/calculator/CalculatorCards.hpp"

#include "core/calculator/CalculatorEngine.hpp"
#include "Kelo/calculator/CalculatorModel.hpp"
#include "Kelo/calculator/CalculatorStyle.hpp"
#include "Kelo/kit/HoverHighlight.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/SymbolImage.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Extra height given to highlighted rows, keeping the highlight clear of the text.
constexpr int rowPadding = 4;

// A history entry: the expression on the left, "= result" on the right.
class HistoryEntryButton final : public KeloHoverButton {
public:
    HistoryEntryButton(QString expression, QString result, QWidget* parent)
        : KeloHoverButton(parent),
          expression_(std::move(expression)),
          result_(std::move(result)) {
        setAccessibleName(expression_ + QStringLiteral(" = ") + result_);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        // 100 is only a starting width; the expanding policy lets the layout stretch it.
        return {100, QFontMetrics(CalculatorStyle::exampleFont()).height() + rowPadding};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRectF area = rect();
        const QFont resultFont = CalculatorStyle::historyResultFont();
        const QString result = QStringLiteral("= ") + result_;
        // The result is capped at 60% of the row, e.g. a 200 px row gives it at most 120 px and
        // leaves the expression 200 − 120 − 16 = 64 px.
        const double resultWidth = std::min(QFontMetricsF(resultFont).horizontalAdvance(result), area.width() * 0.6);
        // A very narrow row clamps the expression width to zero instead of going negative.
        const double expressionWidth = std::max(area.width() - resultWidth - 16, 0.0);

        const QFont expressionFont = CalculatorStyle::exampleFont();
        painter.setFont(expressionFont);
        painter.setPen(KeloColor::secondary());
        painter.drawText(QRectF(area.left(), area.top(), expressionWidth, area.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(expressionFont).elidedText(expression_, Qt::ElideRight, expressionWidth));
        painter.setFont(resultFont);
        painter.setPen(KeloColor::primary());
        painter.drawText(QRectF(area.right() - resultWidth, area.top(), resultWidth, area.height()),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QFontMetricsF(resultFont).elidedText(result, Qt::ElideRight, resultWidth));
    }

private:
    QString expression_;
    QString result_;
};

// Copies a history result; a green check mark while that text flashes.
class HistoryCopyButton final : public KeloHoverButton {
public:
    HistoryCopyButton(CalculatorModel& model, std::string result, QWidget* parent)
        : KeloHoverButton(parent),
          model_(&model),
          result_(std::move(result)) {
        setToolTip(QStringLiteral("Copiar resultado"));
        setAccessibleName(QStringLiteral("Copiar resultado"));
        setFixedSize(18, 18);  // the symbol at 11 points, with room around it
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (model_) model_->copy(result_);
        });
        // Every copy button repaints on each flash change, since any of them may have to show or
        // drop its check mark.
        connect(&model, &CalculatorModel::copyFlashChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The check mark shows while the model reports this button's result text as copied.
        const bool copied = model_ && model_->isCopied(result_);
        SymbolImage::paintCentred(painter, QRectF(rect()).center(), 11, copied ? "checkmark" : "doc.on.doc",
                                  copied ? CalculatorStyle::copiedColor() : KeloColor::tertiary());
    }

private:
    QPointer<CalculatorModel> model_;
    std::string result_;
};

}  // namespace

CalculatorCard::CalculatorCard(QWidget* parent) : QWidget(parent) {
    setFixedWidth(CalculatorStyle::cardWidth);
    rows_ = new QVBoxLayout(this);
    rows_->setContentsMargins(CalculatorStyle::cardMargin, CalculatorStyle::cardMargin, CalculatorStyle::cardMargin,
                              CalculatorStyle::cardMargin);
    rows_->setSpacing(CalculatorStyle::cardSpacing);
    // SetFixedSize makes the card take exactly the size of its rows, growing and shrinking as they
    // change.
    rows_->setSizeConstraint(QLayout::SetFixedSize);
}

void CalculatorCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background follows the reduce-transparency setting for this widget.
    CalculatorStyle::paintCardBackground(painter, rect(), KeloEnvironment::reduceTransparency(this));
}

QWidget* CalculatorCard::header(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(CalculatorStyle::cardHeaderFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, KeloColor::tertiary());
    label->setPalette(palette);
    return label;
}

CalculatorTextRowButton::CalculatorTextRowButton(const QString& text, const QFont& font, const QColor& color,
                                                 bool highlight, QWidget* parent)
    : KeloHoverButton(parent),
      font_(font),
      color_(color),
      highlight_(highlight) {
    setText(text);
    setAccessibleName(text);
    // Only highlighted rows get the hover highlight; the "Limpar" header button passes false.
    if (highlight_) HoverHighlight::install(this, CalculatorStyle::rowHighlightRadius);
}

QSize CalculatorTextRowButton::sizeHint() const {
    const QFontMetrics metrics(font_);
    // Two pixels of slack on the text width; the padding is added only for highlighted rows.
    return {metrics.horizontalAdvance(text()) + 2, metrics.height() + (highlight_ ? rowPadding : 0)};
}

void CalculatorTextRowButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(color_);
    // Text too long for the button's width is cut with an ellipsis.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font_).elidedText(text(), Qt::ElideRight, width()));
}

CalculatorExamplesCard::CalculatorExamplesCard(std::function<void(const std::string&)> onPick, QWidget* parent)
    : CalculatorCard(parent) {
    // Rows span the card width minus both margins.
    const int rowWidth = CalculatorStyle::cardWidth - 2 * CalculatorStyle::cardMargin;
    rows()->addWidget(header(QStringLiteral("Exemplos"), this));
    for (const std::string_view example : CalculatorEngine::examples) {
        auto* row = new CalculatorTextRowButton(QString::fromUtf8(example.data(), static_cast<int>(example.size())),
                                                CalculatorStyle::exampleFont(), KeloColor::secondary(), true, this);
        row->setFixedWidth(rowWidth);
        // The example is copied into a std::string so the callback receives that type.
        const std::string text(example);
        connect(row, &QAbstractButton::clicked, this, [onPick, text] {
            // A null callback makes the click do nothing.
            if (onPick) onPick(text);
        });
        rows()->addWidget(row);
    }
}

CalculatorHistoryCard::CalculatorHistoryCard(CalculatorModel& model, std::function<void(const std::string&)> onPick,
                                             std::function<void()> onClear, QWidget* parent)
    : CalculatorCard(parent),
      model_(&model),
      onPick_(std::move(onPick)),
      onClear_(std::move(onClear)) {
    connect(&model, &CalculatorModel::historyChanged, this, &CalculatorHistoryCard::rebuild);
    // Fills the card once at construction; later fills come only from historyChanged.
    rebuild();
}

void CalculatorHistoryCard::rebuild() {
    // Later, not now: this may run inside a click of one of these rows ("Limpar").
    while (QLayoutItem* item = rows()->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The pointer lists are cleared together with their widgets, so they never point at rows being
    // deleted.
    entryButtons_.clear();
    copyButtons_.clear();
    // With the model gone the card stays empty, header included.
    if (!model_) return;
    const int rowWidth = CalculatorStyle::cardWidth - 2 * CalculatorStyle::cardMargin;

    auto* headerRow = new QWidget(this);
    headerRow->setFixedWidth(rowWidth);
    auto* headerLayout = new QHBoxLayout(headerRow);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(header(QStringLiteral("Histórico da sessão"), headerRow));
    headerLayout->addStretch(1);
    clear_ = new CalculatorTextRowButton(QStringLiteral("Limpar"), CalculatorStyle::cardHeaderFont(),
                                         KeloColor::tertiary(), false, headerRow);
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        if (onClear_) onClear_();
    });
    headerLayout->addWidget(clear_);
    rows()->addWidget(headerRow);

    const auto& entries = model_->history().entries();
    // Shows the first visibleRows entries, or all of them when the history is shorter; an empty
    // history leaves just the header row.
    const std::size_t shown = std::min<std::size_t>(entries.size(), visibleRows);
    for (std::size_t i = 0; i < shown; ++i) {
        const CalcHistoryEntry& entry = entries[i];
        // Highlighted while the pointer is anywhere over the row, its buttons included.
        auto* row = new QWidget(this);
        // Installed on the container, not on the entry button, so hovering the copy button keeps
        // the row lit.
        HoverHighlight::install(row, CalculatorStyle::rowHighlightRadius);
        row->setFixedWidth(rowWidth);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 2, 0, 2);
        layout->setSpacing(8);
        auto* entryButton =
            new HistoryEntryButton(QString::fromStdString(entry.expression), QString::fromStdString(entry.result), row);
        // The expression is copied into the handler so it does not refer to the entry, which a
        // later history change may replace.
        const std::string expression = entry.expression;
        connect(entryButton, &QAbstractButton::clicked, this, [this, expression] {
            if (onPick_) onPick_(expression);
        });
        layout->addWidget(entryButton, 1);
        // model_ was checked above, so dereferencing it here holds.
        auto* copyButton = new HistoryCopyButton(*model_, entry.result, row);
        layout->addWidget(copyButton);
        rows()->addWidget(row);
        entryButtons_.push_back(entryButton);
        copyButtons_.push_back(copyButton);
    }
    // Resizes the card to the new rows at once.
    adjustSize();
}

}  // namespace kelo
