/*
 * Tests PortalColorPicker against a fake desktop portal registered on a private bus. FakePortal
 * answers the version property read and PickColor, replies with a request path built from the
 * caller's unique name and handle_token, then emits that request's Response signal with the
 * configured code and optional colour. Each case reconfigures the portal, builds a picker on a
 * fresh connection and pumps the event loop until the callback runs, then a little longer so a
 * second call would be counted. A second test shows that a disconnected bus sends the pick
 * straight to the fallback.
 */
#include "Kelo/platform/PortalColorPicker.hpp"

#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

namespace kelo {
namespace {

// The picker Kelo falls back on: counts its picks and answers with white.
class FallbackPicker final : public ColorPicking {
public:
    // Answers inside pick itself, so the callback has run before pick returns.
    void pick(Done done) override {
        ++picks;
        done(ColorComponents{1, 1, 1});
    }
    int picks = 0;
};

// A desktop portal of the test's own: answers the Screenshot version and
// PickColor, then sends the request's Response as the real one does.
class FakePortal final : public QDBusVirtualObject {
public:
    explicit FakePortal(QDBusConnection connection) : connection_(std::move(connection)) {}

    // Empty makes Get answer with an UnknownProperty error; 1 is below the version PickColor
    // needs, so both send the pick to the fallback.
    std::optional<uint> version = 2;
    uint responseCode = 0;
    // Called on each PickColor; when null, "color" is left out of the results.
    std::function<QVariant()> color;
    int pickCalls = 0;

    QString introspect(const QString&) const override { return {}; }
    // Every Get on this object gets the same version answer, whichever property was asked for.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.member() == "Get") {
            if (!version) {
                connection_.send(message.createErrorReply(QDBusError::UnknownProperty, "no version"));
            } else {
                connection_.send(message.createReply(QVariant::fromValue(QDBusVariant(*version))));
            }
            return true;
        }
        // Returning false for other members leaves the reply to Qt.
        if (message.member() != "PickColor") return false;
        ++pickCalls;
        // Argument 1 is the options map, which carries the handle_token the picker chose.
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
        // A unique name such as ":1.42" becomes "1_42", so with token "t" the path is
        // "/org/freedesktop/portal/desktop/request/1_42/t", the path a picker can work out before
        // the reply arrives.
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value("handle_token").toString());
        // The reply goes out before the Response signal, in the same order a real portal keeps.
        connection_.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        QDBusMessage response = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
        QVariantMap results;
        if (color) results.insert("color", color());
        // The signal carries the code (0 chosen, 1 cancelled, 2 failed in the cases below) and the
        // results map.
        response << responseCode << results;
        connection_.send(response);
        return true;
    }

private:
    QDBusConnection connection_;
};

// Wraps whatever `fill` writes in one D-Bus structure; the cases use it for a three-double colour
// and for malformed ones.
QVariant structure(const std::function<void(QDBusArgument&)>& fill) {
    QDBusArgument argument;
    argument.beginStructure();
    fill(argument);
    argument.endStructure();
    return QVariant::fromValue(argument);
}

TEST(PortalColorPickerTest, ThePortalsAnswerOrTheFallback) {
    testing::PrivateBus bus;
    // Skips instead of failing where no private bus could be started.
    if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    QDBusConnection portalConnection = bus.connect("portal");
    FakePortal portal(portalConnection);
    ASSERT_TRUE(portalConnection.registerVirtualObject("/org/freedesktop/portal/desktop", &portal));
    ASSERT_TRUE(portalConnection.registerService("org.freedesktop.portal.Desktop"));

    const auto orange = [] { return structure([](QDBusArgument& a) { a << 1.0 << 0.5 << 0.0; }); };
    struct Case {
        const char* name;
        std::optional<uint> version;
        uint code;
        std::function<QVariant()> color;
        std::optional<ColorComponents> expected;
        int fallbackPicks;
    };
    const std::vector<Case> cases = {
        {"chosen", 2, 0, orange, ColorComponents{1, 0.5, 0}, 0},
        {"cancelled by the user", 2, 1, orange, std::nullopt, 0},
        {"the portal failed", 2, 2, nullptr, std::nullopt, 0},
        {"chosen but no colour", 2, 0, nullptr, std::nullopt, 0},
        {"three texts are not a colour", 2, 0,
         [] { return structure([](QDBusArgument& a) { a << QString("1") << QString("0") << QString("0"); }); },
         std::nullopt, 0},
        {"two numbers are not a colour", 2, 0, [] { return structure([](QDBusArgument& a) { a << 1.0 << 0.5; }); },
         std::nullopt, 0},
        {"a portal without PickColor", 1, 0, orange, ColorComponents{1, 1, 1}, 1},
        {"a portal without the Screenshot version", std::nullopt, 0, orange, ColorComponents{1, 1, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        portal.version = c.version;
        portal.responseCode = c.code;
        portal.color = c.color;
        auto fallback = std::make_shared<FallbackPicker>();
        // A fresh connection per case, named after it, so each picker starts with no earlier
        // requests or subscriptions.
        PortalColorPicker picker(std::make_shared<SessionBus>(bus.connect(QString("kelo-") + c.name)), fallback);
        int answers = 0;
        std::optional<ColorComponents> answer;
        picker.pick([&](std::optional<ColorComponents> color) {
            ++answers;
            answer = color;
        });
        // Waits up to 5000 ms for the first answer; the extra 50 ms then lets a stray second
        // answer arrive so the count check can catch it.
        ASSERT_TRUE(testing::processEventsUntil([&] { return answers > 0; }, 5000));
        testing::processEventsFor(50);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(fallback->picks, c.fallbackPicks);
    }
}

TEST(PortalColorPickerTest, WithoutABusTheFallbackPicks) {
    auto fallback = std::make_shared<FallbackPicker>();
    PortalColorPicker picker(SessionBus::disconnected(), fallback);
    std::optional<ColorComponents> answer;
    picker.pick([&](std::optional<ColorComponents> color) { answer = color; });
    // The wait is not asserted; a timeout shows up as the failed comparison below.
    testing::processEventsUntil([&] { return answer.has_value(); }, 3000);
    EXPECT_EQ(answer, (ColorComponents{1, 1, 1}));
    EXPECT_EQ(fallback->picks, 1);
}

}  // namespace
}  // namespace kelo
