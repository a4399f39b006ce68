/*
 * Shows the live evaluation of the model's input as a clickable row. Whenever the input or the
 * copy flash changes, refresh re-evaluates the line through CalculatorEngine and caches the
 * outcome. It also updates the tooltip and accessible name. paintEvent then draws one of three
 * states from that cached outcome. paintValue fits the copy icon, the optional detail and a
 * shrinking value on one line, while paintFailure wraps the message beside a warning icon. A click
 * copies only the result text through the model, whose flash then drives the check mark.
 */
#include "Kelo/calculator/CalculatorResultRow.hpp"

#include "core/calculator/CalculatorLayoutMetrics.hpp"
#include "Kelo/calculator/CalculatorModel.hpp"
#include "Kelo/calculator/CalculatorStyle.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/SymbolImage.hpp"

#include <QPainter>
#include <QTextLayout>

namespace kelo {

namespace {

constexpr double spacing = 8;
constexpr double copyIconPoints = 12;
constexpr double warningIconPoints = 11;
// The value font may shrink to half of CalculatorStyle::valueFontSize, so from 28 px down to 14
// px.
constexpr double minimumScale = 0.5;

}  // namespace

CalculatorResultRow::CalculatorResultRow(CalculatorModel& model, QWidget* parent)
    : KeloHoverButton(parent),
      model_(&model) {
    setFixedHeight(static_cast<int>(CalculatorLayoutMetrics::resultHeight));
    // Both signals refresh the row: input changes give a new outcome, and flash changes switch the
    // tooltip and the check mark.
    connect(&model, &CalculatorModel::inputChanged, this, &CalculatorResultRow::refresh);
    connect(&model, &CalculatorModel::copyFlashChanged, this, &CalculatorResultRow::refresh);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Only a value is copied, as the bare result text without the "= " prefix; on a failure or
        // an empty line the click does nothing.
        if (const CalcResult* result = outcome_.result(); result && model_) model_->copy(result->text);
    });
    refresh();
}

bool CalculatorResultRow::showsCopied() const {
    const CalcResult* result = outcome_.result();
    // The model is held through a QPointer, so once it is destroyed this reports false instead of
    // touching it.
    return result && model_ && model_->isCopied(result->text);
}

QSize CalculatorResultRow::sizeHint() const {
    return {200, static_cast<int>(CalculatorLayoutMetrics::resultHeight)};
}

void CalculatorResultRow::refresh() {
    // With the model gone an empty string is evaluated, which gives the empty outcome drawn as
    // "0".
    outcome_ = CalculatorEngine::evaluate(model_ ? model_->input() : std::string());
    if (const CalcResult* result = outcome_.result()) {
        const QString text = QString::fromStdString(result->text);
        // The tooltip depends on the flash, which is why copyFlashChanged also triggers this
        // refresh.
        setToolTip(showsCopied() ? QStringLiteral("Copiado")
                                 : QStringLiteral("Clique para copiar o resultado (Ctrl+C)"));
        setAccessibleName(QStringLiteral("Resultado ") + text + QStringLiteral(". Copiar"));
    } else if (const std::string* message = outcome_.failureMessage()) {
        setToolTip({});
        setAccessibleName(QString::fromStdString(*message));
    } else {
        setToolTip({});
        // The accessible name matches the "0" that paintEvent draws for an empty line.
        setAccessibleName(QStringLiteral("0"));
    }
    update();
}

void CalculatorResultRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (const CalcResult* result = outcome_.result()) {
        paintValue(painter, *result);
    } else if (const std::string* message = outcome_.failureMessage()) {
        paintFailure(painter, *message);
    } else {
        painter.setFont(CalculatorStyle::valueFont(CalculatorStyle::valueFontSize));
        painter.setPen(KeloColor::tertiary());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("0"));
    }
}

void CalculatorResultRow::paintValue(QPainter& painter, const CalcResult& result) {
    const QRectF area = rect();
    const bool copied = showsCopied();
    const double copyIconSize = SymbolImage::sideForPointSize(copyIconPoints);
    // The copy icon is pinned to the right edge and centred vertically; it turns into the check
    // mark while the text is flashed as copied.
    const QRectF iconBox(area.right() - copyIconSize, area.center().y() - copyIconSize / 2, copyIconSize, copyIconSize);
    SymbolImage::paint(painter, iconBox, copied ? "checkmark" : "doc.on.doc",
                       copied ? CalculatorStyle::copiedColor() : KeloColor::tertiary(), SymbolImage::Weight::medium);

    // The flexible space before the icon keeps a gap on each side.
    double available = area.width() - copyIconSize - 2 * spacing;
    QString detail;
    double detailWidth = 0;
    if (result.detail) {
        detail = QString::fromStdString(*result.detail);
        const QFontMetricsF metrics(CalculatorStyle::detailFont());
        // The detail may take at most 40% of the space left after the icon. For example, with 200
        // available and a detail 120 wide, the detail gets 80 and the value keeps 200 - 80 - 8 =
        // 112.
        detailWidth = std::min(metrics.horizontalAdvance(detail), available * 0.4);
        available -= detailWidth + spacing;
    }

    // One line, shrinking down to half size before it is cut.
    const QString text = QStringLiteral("= ") + QString::fromStdString(result.text);
    double size = CalculatorStyle::valueFontSize;
    QFont font = CalculatorStyle::valueFont(size);
    // Steps down one pixel while the text is too wide and stops once the size is no longer above
    // half of 28, so the smallest font tried is 14 px; whatever still overflows is elided below.
    while (size > CalculatorStyle::valueFontSize * minimumScale &&
           QFontMetricsF(font).horizontalAdvance(text) > available) {
        size -= 1;
        font = CalculatorStyle::valueFont(size);
    }
    const QFontMetricsF metrics(font);
    // On a very narrow row available can go negative; clamping to zero keeps the elide width and
    // the text box valid.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(available, 0.0));
    const double textWidth = std::min(metrics.horizontalAdvance(shown), std::max(available, 0.0));
    painter.setFont(font);
    painter.setPen(KeloColor::primary());
    // The text box is only as wide as the shown text, which lets the detail start right after it.
    painter.drawText(QRectF(area.left(), area.top(), textWidth + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     shown);

    if (!detail.isEmpty()) {
        const QFont detailFont = CalculatorStyle::detailFont();
        const QString detailShown = QFontMetricsF(detailFont).elidedText(detail, Qt::ElideRight, detailWidth);
        painter.setFont(detailFont);
        painter.setPen(KeloColor::secondary());
        // The detail follows the value at one spacing rather than sitting at the right edge, and
        // it is elided to the width reserved above.
        painter.drawText(QRectF(area.left() + textWidth + spacing, area.top(), detailWidth + 1, area.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, detailShown);
    }
}

void CalculatorResultRow::paintFailure(QPainter& painter, const std::string& message) {
    const QRectF area = rect();
    const QFont font = CalculatorStyle::failureFont();
    const QFontMetricsF metrics(font);
    const double warningIconSize = SymbolImage::sideForPointSize(warningIconPoints);
    const double textLeft = warningIconSize + 5;
    // Clamped to 1 so the layout always gets a positive line width, even when the row is narrower
    // than the icon.
    const double width = std::max(area.width() - textLeft, 1.0);

    // At most two lines; the second is cut with "…" when the message is longer.
    QTextLayout layout(QString::fromStdString(message), font);
    QTextOption option;
    // Breaking anywhere as a fallback lets a long run without spaces still wrap instead of running
    // past the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        // An invalid line means the text is used up, so a short message yields a single line.
        if (!line.isValid()) break;
        line.setLineWidth(width);
        QString part = layout.text().mid(line.textStart(), line.textLength());
        // When text remains after the second line, that line becomes the whole rest of the message
        // elided to the width, so the cut ends in "…".
        if (i == 1 && line.textStart() + line.textLength() < layout.text().size()) {
            part = metrics.elidedText(layout.text().mid(line.textStart()), Qt::ElideRight, width);
        }
        // Trimming drops the space left at a wrap point.
        lines << part.trimmed();
    }
    layout.endLayout();

    const double lineHeight = metrics.height();
    const double top = area.center().y() - lineHeight * static_cast<double>(lines.size()) / 2;
    SymbolImage::paint(painter,
                       QRectF(area.left(), top + (lineHeight - warningIconSize) / 2, warningIconSize, warningIconSize),
                       "exclamationmark.triangle.fill", CalculatorStyle::failureColor());
    painter.setFont(font);
    painter.setPen(CalculatorStyle::failureColor());
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(QRectF(area.left() + textLeft, top + i * lineHeight, width, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
}

}  // namespace kelo
