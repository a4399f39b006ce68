#pragma once

#include "core/music/MusicTabPresentation.hpp"

#include <QPointer>
#include <QWidget>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace kelo {

class MediaSourceRow;
class MusicModel;
class MusicNoticeLabel;
class MusicTextButton;

// "Outras fontes": every source after the featured one, with the unpin
// button while one is pinned, the sources' notice and one note about system
// sources. It follows the music model, its source list and the system reader.
class MediaSourcesSection final : public QWidget {
    Q_OBJECT
public:
    explicit MediaSourcesSection(MusicModel& model, QWidget* parent = nullptr);

    // Reads the models and shows what changed.
    void refresh();
    const MusicTabPresentation::SourcesSection& plan() const { return plan_; }

    QWidget* listBlock() const { return list_; }
    MusicTextButton* unpinButton() const { return unpin_; }
    const std::vector<MediaSourceRow*>& rows() const { return rows_; }
    MusicNoticeLabel* noticeLabel() const { return notice_; }
    QLabel* systemNoteLabel() const { return systemNote_; }
    // Whether the section shows anything at all.
    bool isEmpty() const;

private:
    QPointer<MusicModel> model_;
    MusicTabPresentation::SourcesSection plan_;
    qint64 artworkKey_ = 0;
    bool shown_ = false;

    QWidget* list_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
    MusicTextButton* unpin_ = nullptr;
    std::vector<MediaSourceRow*> rows_;
    MusicNoticeLabel* notice_ = nullptr;
    QLabel* systemNote_ = nullptr;
};

}  // namespace kelo
