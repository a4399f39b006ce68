#pragma once

#include <QObject>

namespace kelo {

class Defaults;

// The user's "show the keypad" choice, shared by every calculator tab view so
// a flip in one panel shows in the others. Read from the defaults each time,
// so a value written elsewhere (a settings import) is seen at the next layout.
class CalculatorKeypadSetting final : public QObject {
    Q_OBJECT
public:
    explicit CalculatorKeypadSetting(Defaults& defaults, QObject* parent = nullptr);

    bool wanted() const;
    // Stored at once.
    void setWanted(bool wanted);

signals:
    void changed();

private:
    Defaults& defaults_;
};

}  // namespace kelo
