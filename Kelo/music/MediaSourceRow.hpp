#pragma once

#include "core/music/MusicTabPresentation.hpp"

#include <functional>
#include <QAbstractButton>
#include <QImage>
#include <QWidget>

namespace kelo {

class KeloIconButton;
class MediaSourceRowButton;

// One source of the "Outras fontes" list: a click anywhere on its face makes
// it the featured source; its round button plays or pauses it.
class MediaSourceRow final : public QWidget {
    Q_OBJECT
public:
    explicit MediaSourceRow(QWidget* parent = nullptr);

    // `artwork` is drawn only when the row shows the featured track's cover.
    void setRow(const MusicTabPresentation::SourceRow& row, const QImage& artwork);
    const MusicTabPresentation::SourceRow& row() const { return row_; }

    std::function<void(const std::string& id)> onPromote;
    std::function<void(const std::string& id)> onTogglePlayback;

    QAbstractButton* rowButton() const;
    // Null while the source can neither play nor pause.
    KeloIconButton* playPauseButton() const { return playPause_; }

private:
    MusicTabPresentation::SourceRow row_;
    MediaSourceRowButton* face_ = nullptr;
    KeloIconButton* playPause_ = nullptr;
};

}  // namespace kelo
