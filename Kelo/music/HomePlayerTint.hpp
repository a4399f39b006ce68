#pragma once

#include "core/artwork/CoverRGB.hpp"
#include "core/artwork/HomePaletteCache.hpp"
#include "core/artwork/HomePlayerPalette.hpp"
#include "core/music/NowPlayingTrack.hpp"
#include "core/support/LRUCache.hpp"
#include "core/support/MainExecutor.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <QImage>
#include <QObject>
#include <string>

namespace kelo {

class SerialQueue;

// The Home player's colours from the playing track's cover: the palette, the
// backdrop and a 32 × 32 blurred cover. One instance, owned by the app and
// read by the Home tab. Sampling and blurring run on a worker; a result is
// applied only while its request is the latest and its key still current,
// and both caches (24 tracks each) are keyed by the track and the cover's
// identity, so a new cover for the same track is sampled again. Main thread.
class HomePlayerTint final : public QObject {
    Q_OBJECT
public:
    // Runs a job off the main thread.
    using Worker = std::function<void(std::function<void()>)>;

    static constexpr int cacheLimit = 24;

    // Computes on a worker thread of its own; results come back through `main`.
    explicit HomePlayerTint(MainExecutor& main, QObject* parent = nullptr);
    // Tests hand in the worker to control when each computation ends.
    HomePlayerTint(Worker worker, MainExecutor& main, QObject* parent = nullptr);
    ~HomePlayerTint() override;

    const HomePlayerPalette& palette() const { return palette_; }
    const HomePlayerBackdrop& backdrop() const { return backdrop_; }
    // The 32 × 32 blurred cover (device pixel ratio 1), null without one.
    const QImage& blurImage() const { return blurImage_; }
    const std::string& blurKey() const { return blurKey_; }
    const std::string& currentKey() const { return currentKey_; }

    // The track and its cover (a null image: none). `coverIdentity` names the
    // cover (the model's artwork key); without one the image's own identity is used.
    void refresh(const std::optional<NowPlayingTrack>& track, const QImage& cover, const std::string& coverIdentity);

    // The track's title, artist and album key joined to the cover's identity.
    static std::string key(const NowPlayingTrack& track, const std::string& coverIdentity);
    // The cover drawn into 32 × 32 and blurred (radius 3, edges repeated); null for a null image.
    static QImage blurred(const QImage& cover);

    // What the worker computes for a cover: its tint and its blurred picture.
    struct Computed {
        std::optional<CoverRGB> tint;
        QImage blur;
    };
    static Computed compute(const QImage& cover);

    // Computations started so far, and those whose result was applied.
    int computationsStarted() const { return started_; }
    int resultsApplied() const { return applied_; }
    std::size_t cachedBlurCount() const { return blurs_.size(); }

signals:
    void paletteChanged();
    void backdropChanged();
    void blurChanged();
    // After any of the above.
    void changed();

private:
    void apply(const std::optional<CoverRGB>& tint, const QImage& blur, const std::string& key);
    void finish(std::uint64_t request, const std::string& key, Computed result);

    std::unique_ptr<SerialQueue> queue_;
    Worker worker_;
    MainExecutor& main_;
    std::shared_ptr<bool> alive_;

    HomePlayerPalette palette_;
    HomePlayerBackdrop backdrop_;
    QImage blurImage_;
    std::string blurKey_;
    std::string currentKey_;
    HomePaletteCache colors_{cacheLimit};
    LRUCache<std::string, QImage> blurs_{cacheLimit};
    std::uint64_t latestRequest_ = 0;
    std::string pendingKey_;
    int started_ = 0;
    int applied_ = 0;
};

}  // namespace kelo
