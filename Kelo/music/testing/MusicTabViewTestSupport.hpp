#pragma once

// The Music tab's test fixture: the tab over a model fed by fakes, inside a
// panel as the shell pads it, with the pictures saved under
// build/artifacts/music/.

#include "core/lyrics/LRCParser.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/kit/KeloOverflowScroll.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/music/CoverView.hpp"
#include "Kelo/music/LyricLineLabel.hpp"
#include "Kelo/music/LyricLineSwap.hpp"
#include "Kelo/music/MediaSourceRow.hpp"
#include "Kelo/music/MediaSourcesSection.hpp"
#include "Kelo/music/MusicCoverOpenButton.hpp"
#include "Kelo/music/MusicLyricsView.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicNoticeLabel.hpp"
#include "Kelo/music/MusicProgressRow.hpp"
#include "Kelo/music/MusicTabView.hpp"
#include "Kelo/music/MusicTextButton.hpp"
#include "Kelo/music/MusicTrackHeader.hpp"
#include "Kelo/music/PlayPauseButton.hpp"
#include "Kelo/music/SafariIndicatorButton.hpp"
#include "Kelo/music/SafariInfoCard.hpp"
#include "Kelo/music/SafariTabViews.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <string>
#include <vector>

namespace kelo {
namespace {

using testing::MusicTestEnvironment;
using Outcome = AppleScriptRunner::Outcome;

// A piece of a player's text as the views show it: isolated.
inline std::string iso(const std::string& text) {
    return "\u2068" + text + "\u2069";
}

constexpr const char* kSpotifyBundle = "com.spotify.client";
constexpr const char* kMusicBundle = "com.apple.Music";
constexpr double kTabScale = 2;
// What the shell gives a tab in the panel at its default size (520 × 320), as
// measured in the program on a 1920 × 1080 screen.
const QSize kDefaultTabSize{498, 226};

// The open panel's dark surface with the tab inside, as the shell pads it.
class TabPanel final : public QWidget {
public:
    TabPanel(QWidget* tab, QSize size, int margin = 16) {
        resize(size);
        KeloEnvironment::setReduceMotion(this, true);  // every state shows at once
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(margin, margin, margin, margin);
        // As the shell holds a tab: the visible height at least, scrolling past it.
        column->addWidget(new KeloOverflowScroll(tab, this));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(40, 36, 44));
        gradient.setColorAt(1, QColor(24, 22, 28));
        painter.fillRect(rect(), gradient);
    }
};

inline QImage tabArtwork(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(60, 140, 220));
    gradient.setColorAt(1, QColor(120, 30, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 230, 180));
    painter.setPen(Qt::NoPen);
    const int r = std::min(width, height) / 4;
    painter.drawEllipse(QPoint(width / 2, height / 2), r, r);
    return image;
}

inline std::string spotifyReply(const std::string& title, const std::string& state = "playing",
                                const std::string& position = "30") {
    return MusicScriptParser::compose({state, title, "Banda de Teste", "Disco", "200000", position, "", ""});
}

inline std::string tabSystemLine(const std::string& bundleID, const std::string& title, bool playing) {
    return R"({"payload":{"bundleIdentifier":")" + bundleID + R"(","title":")" + title +
           R"(","artist":"Artista","playing":)" + (playing ? "true" : "false") +
           R"(,"duration":180,"elapsedTime":20},"diff":false})";
}

inline MediaSource source(const std::string& id, MediaSourceKind kind, MediaPlaybackState state,
                          const std::string& title, const std::string& origin, std::string subtitle = {}) {
    MediaSource s;
    s.id = id;
    s.kind = kind;
    s.state = state;
    s.title = title;
    s.originName = origin;
    s.subtitle = std::move(subtitle);
    s.capabilities = {MediaCapability::play, MediaCapability::pause};
    return s;
}

inline QAbstractScrollArea* enclosingScroll(QWidget& widget) {
    for (QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) return area;
    }
    return nullptr;
}

class MusicTabViewTest : public ::testing::Test {
protected:
    void SetUp() override { SymbolImage::setUseThemeIcons(false); }
    void TearDown() override {
        panel.reset();
        SymbolImage::setUseThemeIcons(true);
    }

    // `margin` 0 puts the tab's scroll exactly at `size`, as the shell does.
    MusicTabView& show(QSize size = {460, 560}, MusicTabSafariViews safari = {}, int margin = 16) {
        MusicTabView::Callbacks callbacks;
        callbacks.onOpenMusicSettings = [this] { ++settingsOpened; };
        callbacks.onOpenSource = [this](const MusicOpenAction& action) { opened.push_back(action); };
        auto* tab = new MusicTabView(*model, std::move(callbacks), std::move(safari));
        panel = std::make_unique<TabPanel>(tab, size, margin);
        panel->show();
        testing::processEventsFor(60);
        return *tab;
    }

    void save(const QString& name) {
        testing::processEventsFor(320);  // the cover's and the lyric line's fades end
        QImage image(panel->size() * kTabScale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kTabScale);
        image.fill(Qt::transparent);
        panel->render(&image);
        const QString dir = KELO_MUSIC_ARTIFACTS_DIR;
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(image.save(dir + "/tab-" + name + ".png"));
    }

    // Spotify runs with Automation allowed and plays `title`.
    void spotifyPlays(const std::string& title, const std::string& state = "playing") {
        env.players.running.insert(kSpotifyBundle);
        model->start();
        env.appleEvents.answerPermission(kSpotifyBundle, 0);
        env.appleEvents.answerScript(PlayerQueryScripts::query(kSpotifyBundle),
                                     Outcome::success(spotifyReply(title, state)));
    }

    MusicTestEnvironment env;
    std::unique_ptr<MusicModel> model = std::make_unique<MusicModel>(env.environment());
    std::unique_ptr<TabPanel> panel;
    int settingsOpened = 0;
    std::vector<MusicOpenAction> opened;
};

}  // namespace
}  // namespace kelo
