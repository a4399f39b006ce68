#pragma once

#include <functional>
#include <optional>
#include <QWidget>
#include <string>

namespace kelo {

class EmptyStateView;

// An empty state of the Notes tab that gives up its symbol before anything
// else when the room is short: the list column of the default panel is too
// short for the symbol, the title, a three-line detail and the button at
// once. It asks only for the room the text and the button need, and shows
// the symbol whenever the room it gets holds it too.
class NotesEmptyState final : public QWidget {
    Q_OBJECT
public:
    NotesEmptyState(std::string symbol, std::string title, std::string detail,
                    std::optional<std::string> actionTitle = std::nullopt, std::function<void()> action = nullptr,
                    QWidget* parent = nullptr);

    EmptyStateView* view() const { return view_; }
    bool showsSymbol() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The height with the symbol, and the room the symbol takes.
    int fullHeightForWidth(int width) const;
    int symbolRoom() const;

    EmptyStateView* view_;
};

}  // namespace kelo
