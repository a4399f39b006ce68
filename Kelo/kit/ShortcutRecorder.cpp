/*
 * Implements the recorder widget for one global shortcut and the mapping from a key press to a
 * stored chord. A click on the private ShortcutField starts listening. An event filter on the
 * field then takes every key, and keyPressed turns a press into a KeyCombo through shortcutChord.
 * The combo goes to ShortcutRecording, and the grab's outcome is shown under the field. sync is
 * the one place that derives the field's text, its outline and the clear button's visibility from
 * listening_ and the stored chord, so each state change ends by calling it. Under X11 the field
 * grabs the keyboard while listening, and stopListening and the destructor release it.
 */
#include "Kelo/kit/ShortcutRecorder.hpp"

#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kelo {

namespace {

// The chord's field: a rounded box with the chord, outlined in the accent
// colour while it listens.
class ShortcutField final : public QAbstractButton {
public:
    explicit ShortcutField(QWidget* parent) : QAbstractButton(parent) {
        // StrongFocus lets both Tab and a click focus the field, which the listening outline and
        // the FocusOut cancel depend on.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(keloFont(12));
        // Fixed keeps the field at its sizeHint instead of stretching across the row.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setListening(bool listening) {
        listening_ = listening;
        update();
    }

    // Sized for the longer of the current text and a long sample chord, so the width rarely
    // changes as chords change; 24 and 10 pad the text inside the box.
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        const int textWidth =
            std::max(metrics.horizontalAdvance(text()), metrics.horizontalAdvance("Ctrl+Alt+Super+Espaço"));
        return {textWidth + 24, metrics.height() + 10};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by a pixel so the outline's stroke stays inside the widget.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KeloColor::fill());
        painter.drawRoundedRect(box, 6, 6);
        if (listening_ || hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            // The accent outline is 1.5 px while listening and 1 px when only focused.
            painter.setPen(QPen(KeloColor::accent(), listening_ ? 1.5 : 1));
            painter.drawRoundedRect(box, 6, 6);
        }
        painter.setPen(listening_ ? KeloColor::secondary() : KeloColor::primary());
        painter.setFont(font());
        painter.drawText(box, Qt::AlignCenter, text());
    }

private:
    bool listening_ = false;
};

// Keys that only modify or lock; a press of any of these alone never yields a chord.
bool isModifierKey(int key) {
    switch (key) {
        case Qt::Key_Control:
        case Qt::Key_Shift:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Mode_switch:
            return true;
        default:
            return false;
    }
}

// Only X11 has a keyboard to hold; elsewhere (offscreen) the focus is enough.
bool grabsKeyboard() {
    return QGuiApplication::platformName() == "xcb";
}

}  // namespace

// The key's name comes from the native virtual key through x11KeysymName, not from Qt's key code;
// no name, as for a dead key or an unmapped code, means no chord.
std::optional<KeyCombo> shortcutChord(const QKeyEvent& event) {
    if (isModifierKey(event.key())) return std::nullopt;
    auto key = x11KeysymName(event.nativeVirtualKey());
    if (!key) return std::nullopt;
    // Shift turns "k" into "K"; the catalogue names the key, as its defaults do.
    if (key->size() == 1 && (*key)[0] >= 'A' && (*key)[0] <= 'Z') (*key)[0] = static_cast<char>((*key)[0] - 'A' + 'a');
    const Qt::KeyboardModifiers held = event.modifiers();
    int modifiers = 0;
    // Qt's Alt is stored as option and Meta (the Super key) as command.
    if (held & Qt::ControlModifier) modifiers |= ShortcutModifiers::control;
    if (held & Qt::AltModifier) modifiers |= ShortcutModifiers::option;
    if (held & Qt::ShiftModifier) modifiers |= ShortcutModifiers::shift;
    if (held & Qt::MetaModifier) modifiers |= ShortcutModifiers::command;
    return KeyCombo{*key, {modifiers}};
}

// The trailing return covers a value outside the enum's cases.
std::string ShortcutRecorder::grabWarning(ShortcutRecording::GrabResult result, const KeyCombo& combo) {
    const std::string chord = HotKeyCatalog::describe(combo);
    switch (result) {
        case ShortcutRecording::GrabResult::grabbed:
            return {};
        case ShortcutRecording::GrabResult::heldByAnotherClient:
            return "Outro programa já usa " + chord + ". Escolha outro atalho.";
        case ShortcutRecording::GrabResult::unknownKey:
            return "Este teclado não tem a tecla de " + chord + ". Escolha outro atalho.";
        case ShortcutRecording::GrabResult::unavailable:
            return "Atalhos globais precisam de uma sessão X11 (Xorg).";
    }
    return {};
}

// field_ and clear_ are stored as QAbstractButton; sync casts field_ back to ShortcutField, which
// holds because only this constructor sets it.
ShortcutRecorder::ShortcutRecorder(ShortcutRecording& recording, std::string name, QWidget* parent)
    : QWidget(parent),
      recording_(recording),
      name_(std::move(name)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* field = new ShortcutField(this);
    field_ = field;
    // The recorder filters the field's events, so while listening it sees keys before the button
    // handles them.
    field_->installEventFilter(this);
    connect(field_, &QAbstractButton::clicked, this, [this] {
        // A click while already listening is ignored rather than restarting.
        if (!listening_) startListening();
    });
    row->addWidget(field_);
    auto* clear = new KeloIconButton("xmark.circle.fill", 20, KeloIconButton::Look::plain, this);
    clear->setToolTip(clearHelp);
    clear->setAccessibleName(clearHelp);
    clear_ = clear;
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        // Stopping first releases the keyboard; the grabbed result with no combo hides any
        // warning.
        stopListening();
        recording_.clear(name_);
        showGrab(ShortcutRecording::GrabResult::grabbed, std::nullopt);
        emit changed();
    });
    row->addWidget(clear_);
    row->addStretch(1);
    column->addLayout(row);
    warning_ = new KeloSettingsWarning("", this);
    warning_->hide();
    column->addWidget(warning_);
    // Fills the field with the stored chord, or emptyText when there is none, from the start.
    sync();
}

ShortcutRecorder::~ShortcutRecorder() {
    // Without this, a recorder destroyed mid-listening would leave the X11 keyboard grabbed.
    if (listening_ && grabsKeyboard()) field_->releaseKeyboard();
}

void ShortcutRecorder::startListening() {
    if (listening_) return;
    listening_ = true;
    // Focus first: keys reach the recorder through the field, and a FocusOut later ends listening.
    field_->setFocus(Qt::OtherFocusReason);
    // The whole keyboard, so chords other grabs hold come here instead.
    if (grabsKeyboard()) field_->grabKeyboard();
    sync();
}

void ShortcutRecorder::cancelListening() {
    stopListening();
}

void ShortcutRecorder::stopListening() {
    // The guard makes stopping harmless to repeat, so FocusOut, Hide, Esc, Backspace and the clear
    // button can each call it without releasing the keyboard twice.
    if (!listening_) return;
    listening_ = false;
    if (grabsKeyboard()) field_->releaseKeyboard();
    sync();
}

void ShortcutRecorder::reset() {
    stopListening();
    // The warning follows the grab of the default; a name without a default has no current chord,
    // so no warning shows.
    const auto result = recording_.reset(name_);
    showGrab(result, recording_.current(name_));
    emit changed();
}

void ShortcutRecorder::refresh() {
    sync();
}

QString ShortcutRecorder::fieldText() const {
    return field_->text();
}

QString ShortcutRecorder::warningText() const {
    return warning_->isHidden() ? QString() : warning_->text();
}

void ShortcutRecorder::showGrab(ShortcutRecording::GrabResult result, const std::optional<KeyCombo>& combo) {
    // No combo gives empty text, which hides the warning.
    const std::string text = combo ? grabWarning(result, *combo) : std::string();
    warning_->setText(QString::fromStdString(text));
    warning_->setVisible(!text.empty());
    sync();
}

void ShortcutRecorder::sync() {
    const auto combo = recording_.current(name_);
    // The prompt wins while listening, then the stored chord, then emptyText.
    QString text = listening_ ? listeningText
                   : combo    ? QString::fromStdString(HotKeyCatalog::describe(*combo))
                              : emptyText;
    field_->setText(text);
    field_->setAccessibleName(text);
    static_cast<ShortcutField*>(field_)->setListening(listening_);
    // sizeHint depends on the text, so the layout must ask again.
    field_->updateGeometry();
    clear_->setVisible(combo.has_value() && !listening_);
}

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event) {
    // Outside listening the filter lets every event through, so clicks and focus work as for any
    // button.
    if (watched == field_ && listening_) {
        switch (event->type()) {
            case QEvent::KeyPress:
                keyPressed(static_cast<QKeyEvent*>(event));
                return true;
            case QEvent::ShortcutOverride:
                // Every key is the recorder's while it listens, window shortcuts too.
                event->accept();
                return true;
            // Releases are swallowed too, so nothing of a recorded press reaches the field.
            case QEvent::KeyRelease:
                return true;
            case QEvent::FocusOut:
            // Losing focus or hiding cancels, and break still lets the field handle the event.
            case QEvent::Hide:
                stopListening();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShortcutRecorder::keyPressed(QKeyEvent* event) {
    // bare means none of the four chord modifiers is held; lock keys don't count.
    const bool bare =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier)) ==
        Qt::NoModifier;
    // Esc and Backspace are commands only when bare; with a modifier they fall through and are
    // recorded, as Ctrl+Alt+BackSpace.
    if (bare && event->key() == Qt::Key_Escape) {
        stopListening();
        return;
    }
    if (bare && event->key() == Qt::Key_Backspace) {
        stopListening();
        recording_.clear(name_);
        showGrab(ShortcutRecording::GrabResult::grabbed, std::nullopt);
        emit changed();
        return;
    }
    // Modifiers pressed alone return here, so holding Ctrl while reaching for a key keeps
    // listening.
    const auto combo = shortcutChord(*event);
    if (!combo) return;  // a modifier alone, or a key without a keysym: keep listening
    stopListening();
    // The chord is stored whatever the grab's result, and showGrab turns a failed grab into the
    // warning.
    const auto result = recording_.record(name_, *combo);
    showGrab(result, combo);
    emit changed();
}

}  // namespace kelo
