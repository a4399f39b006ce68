/*
 * Builds the Pomodoro tab: a painted ring with the clock and phase caption, a counter line,
 * start/pause, reset and skip buttons, a sound picker with a speaker toggle and volume slider, and
 * a footer. Buttons and controls call the model directly. The view redraws through showModel,
 * which runs on the model's and the sound player's changed signals. The slider and picker read the
 * tool settings again on pomodoroChanged. showModel runs on every clock tick, so the ring repaints
 * and the button changes its icon only when their values differ.
 */
#include "Kelo/pomodoro/PomodoroTabView.hpp"

#include "core/pomodoro/FocusSoundCatalog.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloLinesLabel.hpp"
#include "Kelo/pomodoro/FocusSoundPlayer.hpp"
#include "Kelo/pomodoro/PomodoroModel.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <cmath>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>

namespace kelo {

namespace {

// The slider's steps over 0...1.
constexpr int volumeSteps = 1000;

QString pomodoroColorStyle(const QColor& color) {
    // ARGB hex keeps the colour's alpha in the style sheet.
    return "color: " + color.name(QColor::HexArgb);
}

QFont clockFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(22);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

// Ring.

PomodoroRing::PomodoroRing(QWidget* parent) : QWidget(parent) {
    setFixedSize(side, side);
}

void PomodoroRing::display(double progress, const QString& clock, const QString& phaseLabel, bool inBreak) {
    // The repaint is skipped when all four values match, which keeps per-second refreshes with
    // unchanged values cheap.
    if (progress == progress_ && clock == clock_ && phaseLabel == phaseLabel_ && inBreak == inBreak_) return;
    progress_ = progress;
    clock_ = clock;
    phaseLabel_ = phaseLabel;
    inBreak_ = inBreak;
    update();
}

QColor PomodoroRing::arcColor() const {
    return inBreak_ ? KeloColor::green() : KeloColor::accent();
}

void PomodoroRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    QColor track = KeloColor::primary();
    track.setAlphaF(0.12f);
    painter.setPen(QPen(track, lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box);
    // At zero progress only the faint track is drawn.
    if (progress_ > 0) {
        QPen arc(arcColor(), lineWidth);
        arc.setCapStyle(Qt::RoundCap);
        painter.setPen(arc);
        // From the top, clockwise: Qt counts sixteenths of a degree anticlockwise from three o'clock.
        const int span = -static_cast<int>(std::lround(std::clamp(progress_, 0.0, 1.0) * 360 * 16));
        painter.drawArc(box, 90 * 16, span);
    }
    const QFont clock = clockFont();
    const QFont caption = keloFont(10);
    const QFontMetricsF clockMetrics(clock);
    const QFontMetricsF captionMetrics(caption);
    const double total = clockMetrics.height() + captionMetrics.height();
    // The clock and caption are stacked, and the pair is centred vertically: top = (height − both
    // heights) / 2.
    const double top = (height() - total) / 2;
    painter.setPen(KeloColor::primary());
    painter.setFont(clock);
    painter.drawText(QRectF(0, top, width(), clockMetrics.height()), Qt::AlignCenter, clock_);
    painter.setPen(KeloColor::secondary());
    painter.setFont(caption);
    painter.drawText(QRectF(0, top + clockMetrics.height(), width(), captionMetrics.height()), Qt::AlignCenter,
                     phaseLabel_);
}

// Picker.

FocusSoundPicker::FocusSoundPicker(PomodoroModel& model, QString title, QWidget* parent)
    : QComboBox(parent),
      model_(model),
      title_(std::move(title)) {
    // The title is not shown; it names the menu for assistive technology.
    setAccessibleName(title_);
    setMaximumWidth(150);
    setFont(keloFont(11));
    // Drawn for the dark panel: the platform's light field left its white text unreadable.
    const QString primary = KeloColor::primary().name(QColor::HexArgb);
    setStyleSheet(
        QStringLiteral("QComboBox { color: %1; background: %2; border: none; border-radius: 6px;"
                       " padding: 2px 8px; }"
                       "QComboBox:hover { background: %3; }"
                       "QComboBox QAbstractItemView { color: %1; background: #2c2c2e;"
                       " selection-background-color: %3; border: none; }")
            .arg(primary, KeloColor::fill().name(QColor::HexArgb), KeloColor::fillHover().name(QColor::HexArgb)));
    // The first item carries an empty id, which the handler below turns into nullopt, meaning no
    // sound.
    addItem(QStringLiteral("Sem som"), QString());
    for (const FocusSound& sound : FocusSoundCatalog::loops()) {
        addItem(QString::fromStdString(sound.name), QString::fromStdString(sound.id));
    }
    load();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index −1 means no current item. loading_ stops load's own setCurrentIndex from being
        // sent back to the model as a choice.
        if (loading_ || index < 0) return;
        const std::string id = idAt(index);
        model_.chooseSound(id.empty() ? std::nullopt : std::optional<std::string>(id));
    });
    // Follows the stored record, so a sound chosen from elsewhere, such as an import, shows here.
    connect(&model_.tools(), &ToolsSettingsModel::pomodoroChanged, this, &FocusSoundPicker::load);
}

std::string FocusSoundPicker::idAt(int index) const {
    return itemData(index).toString().toStdString();
}

void FocusSoundPicker::load() {
    loading_ = true;
    // A missing id becomes an empty string, which matches the first item's data and selects
    // silence.
    const QString id = QString::fromStdString(model_.tools().pomodoro().focusSoundID.value_or(""));
    // An id the catalog does not know shows as silence, as it plays.
    setCurrentIndex(std::max(0, findData(id)));
    loading_ = false;
}

// Tab.

PomodoroTabView::PomodoroTabView(PomodoroModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 12, 0, 12);
    row->setSpacing(16);
    row->addStretch(1);

    ring_ = new PomodoroRing(this);
    row->addWidget(ring_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    row->addLayout(column);
    row->addStretch(1);

    counter_ = new QLabel(this);
    counter_->setFont(keloFont(14, QFont::DemiBold));
    counter_->setStyleSheet(pomodoroColorStyle(KeloColor::primary()));
    column->addWidget(counter_, 0, Qt::AlignLeft);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    main_ = new KeloPillButton(QStringLiteral("Iniciar"), this);
    connect(main_, &QAbstractButton::clicked, this, [this] { model_.startOrPause(); });
    buttons->addWidget(main_);
    reset_ = new KeloIconButton("arrow.counterclockwise", 26, KeloIconButton::Look::plain, this);
    reset_->setHelpText(QStringLiteral("Reiniciar"));
    connect(reset_, &QAbstractButton::clicked, this, [this] { model_.resetTimer(); });
    buttons->addWidget(reset_);
    skip_ = new KeloIconButton("forward.end.fill", 26, KeloIconButton::Look::plain, this);
    skip_->setHelpText(QStringLiteral("Pular para a próxima fase"));
    connect(skip_, &QAbstractButton::clicked, this, [this] { model_.skipPhase(); });
    buttons->addWidget(skip_);
    buttons->addStretch(1);
    column->addLayout(buttons);

    auto* sound = new QHBoxLayout;
    sound->setSpacing(8);
    picker_ = new FocusSoundPicker(model_, QStringLiteral("Som"), this);
    sound->addWidget(picker_);
    speaker_ = new KeloIconButton("speaker.slash", 26, KeloIconButton::Look::plain, this);
    speaker_->setHelpText(QStringLiteral("Ouvir ou parar o som agora"));
    connect(speaker_, &QAbstractButton::clicked, this, [this] { model_.toggleManualSound(); });
    sound->addWidget(speaker_);
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setRange(0, volumeSteps);
    volume_->setFixedWidth(80);
    volume_->setAccessibleName(QStringLiteral("Volume"));
    connect(volume_, &QSlider::valueChanged, this,
            [this](int value) { model_.setVolume(static_cast<double>(value) / volumeSteps); });
    sound->addWidget(volume_);
    sound->addStretch(1);
    column->addLayout(sound);

    foot_ = new KeloLinesLabel(2, this);
    foot_->setFont(keloFont(10));
    column->addWidget(foot_);

    connect(&model_, &PomodoroModel::changed, this, &PomodoroTabView::showModel);
    connect(&model_.sounds(), &FocusSoundPlayer::changed, this, &PomodoroTabView::showModel);
    connect(&model_.tools(), &ToolsSettingsModel::pomodoroChanged, this, &PomodoroTabView::showVolume);
    // Filled once at construction, before any signal arrives.
    showModel();
    showVolume();
}

void PomodoroTabView::showModel() {
    ring_->display(model_.progress(), QString::fromStdString(model_.clockText()),
                   QString::fromStdString(label(model_.phase())), isBreak(model_.phase()));
    counter_->setText(QString::fromStdString(model_.counterText()));
    const PomodoroRunState state = model_.runState();
    const char* symbol = state == PomodoroRunState::running ? "pause.fill" : "play.fill";
    // Set only on a change: the clock ticks every second, the button does not.
    if (main_->symbol() != symbol) main_->setSymbol(symbol);
    switch (state) {
        case PomodoroRunState::running:
            main_->setText(QStringLiteral("Pausar"));
            break;
        case PomodoroRunState::paused:
            main_->setText(QStringLiteral("Continuar"));
            break;
        case PomodoroRunState::idle:
            main_->setText(QStringLiteral("Iniciar"));
            break;
    }
    // The icon follows whether the player reports a playing sound, not the manual toggle.
    speaker_->setSymbol(model_.sounds().playingName() ? "speaker.wave.2.fill" : "speaker.slash");
    const std::string& notice = model_.sounds().notice();
    // A sound notice, such as a loop played as noise in place of its missing file, takes the
    // footer in orange in place of the completed count.
    if (!notice.empty()) {
        foot_->setText(QString::fromStdString(notice));
        foot_->setColor(KeloColor::orange());
    } else {
        foot_->setText(QString::fromStdString(PomodoroModel::completedText(model_.completedCount())));
        foot_->setColor(KeloColor::secondary());
    }
}

void PomodoroTabView::showVolume() {
    // Blocks valueChanged so showing the stored volume does not call setVolume again.
    const QSignalBlocker blocker(volume_);
    // Rounded to the nearest step: a stored 0.5 gives 500, and 0.555 gives 555.
    volume_->setValue(static_cast<int>(std::lround(model_.tools().pomodoro().soundVolume * volumeSteps)));
}

}  // namespace kelo
