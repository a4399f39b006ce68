#pragma once

#include "Kelo/platform/ColorPicking.hpp"

#include <memory>
#include <QObject>
#include <QVariantMap>

namespace kelo {

class SessionBus;

// The desktop portal's colour picker (org.freedesktop.portal.Screenshot,
// PickColor, version 2 and later), asked on the bus Kelo was given. Where no
// portal answers, or it fails before the user chose, the fallback picks
// instead; a user who cancels the portal's picker cancels the pick.
class PortalColorPicker final : public QObject, public ColorPicking {
    Q_OBJECT
public:
    PortalColorPicker(std::shared_ptr<SessionBus> bus, std::shared_ptr<ColorPicking> fallback);
    void pick(Done done) override;

private slots:
    void response(uint code, const QVariantMap& results);

private:
    void pickColor();
    void fallBack();
    void finish(std::optional<ColorComponents> color);

    std::shared_ptr<SessionBus> bus_;
    std::shared_ptr<ColorPicking> fallback_;
    Done done_;
    QString requestPath_;
    int token_ = 0;
};

}  // namespace kelo
