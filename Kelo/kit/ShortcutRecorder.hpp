#pragma once

#include "Kelo/kit/ShortcutRecording.hpp"

#include <optional>
#include <QWidget>
#include <string>

class QAbstractButton;
class QKeyEvent;

namespace kelo {

class KeloSettingsWarning;

// The recorder of one global shortcut: a field showing the chord ("Gravar
// atalho" when there is none) and a button that clears it. A click on the
// field (or Space or Return while it has the keyboard) starts listening: the
// next key with any of Ctrl, Alt, Shift and Super is stored and grabbed at
// once. Modifiers alone keep it listening, and so does a key with no keysym
// of its own (a dead key, an unmapped code). Backspace clears, Esc cancels,
// and so does leaving the field. While listening the field holds the whole
// keyboard, so a chord that Kelo or another program holds is recorded rather
// than fired. A chord the X server gives to another program shows a warning
// under the field.
class ShortcutRecorder final : public QWidget {
    Q_OBJECT
public:
    ShortcutRecorder(ShortcutRecording& recording, std::string name, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    static constexpr const char* emptyText = "Gravar atalho";
    static constexpr const char* listeningText = "Pressione o atalho";
    static constexpr const char* clearHelp = "Apagar atalho";

    // The warning for a grab that did not take, "" for one that did.
    static std::string grabWarning(ShortcutRecording::GrabResult result, const KeyCombo& combo);

    const std::string& name() const { return name_; }
    bool isListening() const { return listening_; }
    void startListening();
    void cancelListening();
    // Back to the name's default chord, grabbed again.
    void reset();
    // Reads the chord again (it was changed elsewhere, e.g. by an import).
    void refresh();

    QAbstractButton* field() const { return field_; }
    QAbstractButton* clearButton() const { return clear_; }
    // The text the field shows now.
    QString fieldText() const;
    // "" while the last change was grabbed.
    QString warningText() const;

signals:
    // The stored chord changed (recorded, cleared or reset).
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keyPressed(QKeyEvent* event);
    void stopListening();
    void showGrab(ShortcutRecording::GrabResult result, const std::optional<KeyCombo>& combo);
    void sync();

    ShortcutRecording& recording_;
    std::string name_;
    bool listening_ = false;
    QAbstractButton* field_ = nullptr;
    QAbstractButton* clear_ = nullptr;
    KeloSettingsWarning* warning_ = nullptr;
};

// The chord a key press names, as the catalogue stores it: the keysym's name
// (a letter in lower case) and Ctrl, Alt, Shift and Super. Nothing for a
// modifier alone or a key without a keysym.
std::optional<KeyCombo> shortcutChord(const QKeyEvent& event);

}  // namespace kelo
