/*
 * Loads the mascot's SVG pictures on demand from a resource directory and keeps each renderer that
 * loads in a cache keyed by name. It also decides once whether every picture loads. isAvailable()
 * calls image() for each picture and keeps the verdict even if the pictures load later. The test
 * hooks change the directory and clear both caches.
 */
#include "Kelo/island/KeloFelpoAssets.hpp"

#include <map>
#include <optional>
#include <QFile>
#include <QSvgRenderer>

namespace kelo::KeloFelpoAssets {

namespace {

QString gDirectory = QStringLiteral(":/felpo");
std::map<std::string, std::shared_ptr<QSvgRenderer>>& cache() {
    static std::map<std::string, std::shared_ptr<QSvgRenderer>> loaded;
    return loaded;
}
std::optional<bool>& availabilityCache() {
    static std::optional<bool> value;
    return value;
}

}  // namespace

std::shared_ptr<QSvgRenderer> image(KeloFelpoImage which) {
    const std::string name = assetName(which);
    if (auto it = cache().find(name); it != cache().end()) return it->second;
    const QString path = gDirectory + "/" + QString::fromStdString(name) + ".svg";
    // A missing or invalid file returns null without caching, so the next call tries again.
    if (!QFile::exists(path)) return nullptr;
    auto renderer = std::make_shared<QSvgRenderer>(path);
    if (!renderer->isValid()) return nullptr;
    renderer->setAspectRatioMode(Qt::IgnoreAspectRatio);  // stretched to the box it is given
    cache()[name] = renderer;
    return renderer;
}

bool isAvailable() {
    if (!availabilityCache()) {
        bool all = true;
        // image() is evaluated before the && so that every picture is tried, even after one has
        // failed.
        for (KeloFelpoImage which : kAllKeloFelpoImages) all = image(which) != nullptr && all;
        availabilityCache() = all;
    }
    return *availabilityCache();
}

void setResourceDirectoryForTesting(const QString& directory) {
    gDirectory = directory;
}

void resetForTesting() {
    cache().clear();
    availabilityCache().reset();
}

}  // namespace kelo::KeloFelpoAssets
