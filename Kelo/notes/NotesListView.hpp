#pragma once

#include <optional>
#include <QScrollArea>
#include <QString>
#include <string>
#include <vector>

namespace kelo {

// The notes list of the tab: one row per note, its title on the first line
// and, on the second, the preview or, when there is none, how long ago it
// changed. The selected row lies on a lighter rounded fill. Rows are drawn,
// not made of widgets, so a folder of thousands of notes stays light; a click
// anywhere on a row picks it. Scrolls when the rows are taller than the space.
class NotesListView final : public QScrollArea {
    Q_OBJECT
public:
    struct Row {
        std::string fileName;
        QString title;
        QString subtitle;
        bool operator==(const Row&) const = default;
    };

    static constexpr int rowSpacing = 2;
    static constexpr int horizontalPadding = 8;
    static constexpr int verticalPadding = 6;
    static constexpr double cornerRadius = 8;

    explicit NotesListView(QWidget* parent = nullptr);

    void setRows(std::vector<Row> rows);
    void setSelectedFile(const std::optional<std::string>& fileName);
    const std::vector<Row>& rows() const { return rows_; }
    const std::optional<std::string>& selectedFile() const { return selected_; }
    int rowHeight() const;
    // Row `index` in the coordinates of the scrolled content.
    QRect rowRect(int index) const;
    // The row's rectangle as it shows now, in this widget's coordinates.
    QRect visibleRowRect(int index) const;
    // Brings the selected row into view.
    void revealSelection();

    // Asks for one row; the column gives it the rest.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void rowClicked(const std::string& fileName);

private:
    class Canvas;
    friend class Canvas;
    void paintRows(QPainter& painter, const QRect& exposed) const;
    std::optional<int> rowAt(int y) const;
    void updateCanvasHeight();

    Canvas* canvas_;
    std::vector<Row> rows_;
    std::optional<std::string> selected_;
};

}  // namespace kelo
