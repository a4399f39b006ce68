/*
 * Derives the Home player's palette, backdrop and small blurred cover from the playing cover.
 * `refresh` builds a key from the track and the cover's identity and applies cached results
 * directly when both caches have them. Otherwise it sends `compute` to a worker, and the result is
 * posted back through the main executor. `finish` drops any result whose request number is no
 * longer the latest or whose key is no longer current. `apply` emits a signal for each part that
 * changed, then `changed`.
 */
#include "Kelo/music/HomePlayerTint.hpp"

#include "core/artwork/CoverBlur.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/music/CoverPixels.hpp"

#include <span>

namespace kelo {

HomePlayerTint::HomePlayerTint(MainExecutor& main, QObject* parent)
    : QObject(parent),
      queue_(std::make_unique<SerialQueue>("app.kelo.hometint")),
      main_(main),
      alive_(std::make_shared<bool>(true)) {
    // Jobs are queued on the owned SerialQueue; the raw pointer stays valid because `queue_` lives
    // as long as this object.
    worker_ = [queue = queue_.get()](std::function<void()> job) { queue->async(std::move(job)); };
    palette_ = HomePlayerPalette::make(std::nullopt);
    backdrop_ = HomePlayerBackdrop::make(std::nullopt);
}

HomePlayerTint::HomePlayerTint(Worker worker, MainExecutor& main, QObject* parent)
    : QObject(parent),
      worker_(std::move(worker)),
      main_(main),
      alive_(std::make_shared<bool>(true)) {
    palette_ = HomePlayerPalette::make(std::nullopt);
    backdrop_ = HomePlayerBackdrop::make(std::nullopt);
}

HomePlayerTint::~HomePlayerTint() {
    // Results still on their way find the flag down and are dropped.
    *alive_ = false;
    // Only the first constructor creates a queue; with an injected worker there is nothing to
    // stop.
    if (queue_) queue_->stop();
}

std::string HomePlayerTint::key(const NowPlayingTrack& track, const std::string& coverIdentity) {
    std::string out = HomePaletteCache::key(track.title, track.artist, track.album);
    // A control character separates the track part from the cover identity.
    out += '\x1F';
    out += coverIdentity;
    return out;
}

QImage HomePlayerTint::blurred(const QImage& cover) {
    if (cover.isNull()) return {};
    constexpr int side = CoverBlur::backdropSide;
    // Scales both ways to a square, ignoring the aspect, after the sRGB conversion.
    QImage small = CoverPixels::rgba(cover).scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (small.isNull()) return {};
    // Makes sure the blur gets the premultiplied RGBA layout whatever format scaling produced.
    small = small.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    CoverBlur::gaussian(std::span<std::uint8_t>(small.bits(), static_cast<std::size_t>(small.sizeInBytes())),
                        small.width(), small.height(), static_cast<std::size_t>(small.bytesPerLine()),
                        CoverBlur::backdropRadius);
    small.setDevicePixelRatio(1);
    return small;
}

HomePlayerTint::Computed HomePlayerTint::compute(const QImage& cover) {
    // One conversion to sRGB premultiplied serves the sample and the blur.
    const QImage pixels = CoverPixels::rgba(cover);
    return {CoverTintSampler::tint(CoverPixels::bitmap(pixels)), blurred(pixels)};
}

void HomePlayerTint::refresh(const std::optional<NowPlayingTrack>& track, const QImage& cover,
                             const std::string& coverIdentity) {
    // Raising the request number makes any result still in flight fail its check in `finish`.
    if (!track || cover.isNull()) {
        currentKey_.clear();
        pendingKey_.clear();
        ++latestRequest_;
        apply(std::nullopt, QImage(), std::string());
        return;
    }
    // Without a given identity, the image's cache key serves, so a different image gives a
    // different key.
    const std::string identity = coverIdentity.empty() ? "image:" + std::to_string(cover.cacheKey()) : coverIdentity;
    const std::string k = key(*track, identity);
    currentKey_ = k;
    const std::optional<CoverRGB> color = colors_.value(k);
    const std::optional<QImage> blur = blurs_.get(k);
    // Both caches must hold the key; if either has lost it, the cover is computed again.
    if (color && blur) {
        pendingKey_.clear();
        ++latestRequest_;
        apply(color, *blur, k);
        return;
    }
    // The latest request already computes this key: its result will do.
    if (pendingKey_ == k) return;
    pendingKey_ = k;
    // Each computation gets a new number, and only the newest may be applied.
    const std::uint64_t request = ++latestRequest_;
    ++started_;
    // A weak pointer, so a posted job can see that the object was destroyed without keeping its
    // flag alive.
    std::weak_ptr<bool> alive = alive_;
    MainExecutor* main = &main_;
    worker_([cover, request, k, alive, main, this] {
        // `compute` is static, so the worker never touches this object's members.
        Computed result = compute(cover);
        main->post([alive, request, k, this, result = std::move(result)]() mutable {
            const auto flag = alive.lock();
            // `this` is used only after the flag shows the object still alive.
            if (!flag || !*flag) return;
            finish(request, k, std::move(result));
        });
    });
}

void HomePlayerTint::finish(std::uint64_t request, const std::string& key, Computed result) {
    // A superseded request, or a key that is no longer current, leaves the state untouched.
    if (request != latestRequest_ || key != currentKey_) return;
    pendingKey_.clear();
    // A result with no tint is not cached, so a later refresh for that key computes again.
    if (result.tint) colors_.store(*result.tint, key);
    if (!result.blur.isNull()) blurs_.put(key, result.blur);
    ++applied_;
    apply(result.tint, result.blur, key);
}

void HomePlayerTint::apply(const std::optional<CoverRGB>& tint, const QImage& blur, const std::string& key) {
    bool any = false;
    const HomePlayerPalette palette = HomePlayerPalette::make(tint);
    if (palette != palette_) {
        palette_ = palette;
        any = true;
        emit paletteChanged();
    }
    // The backdrop takes the tint only when a blurred image exists.
    const HomePlayerBackdrop backdrop = HomePlayerBackdrop::make(blur.isNull() ? std::nullopt : tint);
    if (backdrop != backdrop_) {
        backdrop_ = backdrop;
        any = true;
        emit backdropChanged();
    }
    // The blur is compared by key rather than by pixels, so a new key always emits `blurChanged`.
    if (key != blurKey_) {
        blurKey_ = key;
        blurImage_ = blur;
        any = true;
        emit blurChanged();
    }
    if (any) emit changed();
}

}  // namespace kelo
