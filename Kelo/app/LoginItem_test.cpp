/*
 * Tests LoginItem with a fake service, in-memory defaults and a manual main executor. Background
 * re-registration completes only when settle drains the queue and then runs the posted main-thread
 * work. The tests cover a first launch adopting the system's state, a table of launch cases judged
 * by registrations made, a failed re-registration, and the Settings switch.
 */
#include "Kelo/app/LoginItem.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "Kelo/app/testing/AppFakes.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace kelo {
namespace {

using Status = LoginItemService::Status;

class LoginItemTest : public ::testing::Test {
protected:
    // Each call replaces the item, destroying the previous one. With the copy given here the
    // fingerprint is "/usr/bin/kelo|42|7" for the default path, and every item counts its
    // didChange signals into the shared changes_.
    LoginItem& make(std::string path = "/usr/bin/kelo") {
        item_ = std::make_unique<LoginItem>(service_, defaults_, log_, main_, LoginItem::Copy{path, 42, "7"});
        QObject::connect(item_.get(), &LoginItem::didChange, [this] { ++changes_; });
        return *item_;
    }
    // The queue must finish first so the main-thread closure has been posted before runPending
    // runs it.
    void settle() {
        item_->waitForBackgroundWork();
        main_.runPending();
    }

    FakeLoginItemService service_;
    MemoryDefaults defaults_;
    DiagnosticsLog log_{200, 30};
    ManualMainExecutor main_;
    std::unique_ptr<LoginItem> item_;
    int changes_ = 0;
};

// With no wish stored and the fake's starting status, the adopted wish is false, and nothing is
// registered or logged.
TEST_F(LoginItemTest, FirstLaunchAdoptsTheSystemsState) {
    make().refreshRegistrationOnLaunch();
    settle();
    EXPECT_FALSE(defaults_.boolValue("kelo.loginItem.wanted"));
    EXPECT_TRUE(defaults_.contains("kelo.loginItem.wanted"));
    EXPECT_EQ(service_.registrations, 0);
    EXPECT_TRUE(log_.lines().empty());

    // Here the system reports enabled, so the adopted wish is true. With no stored fingerprint the
    // policy re-registers: one unregister because the item is active, then one register.
    service_.current = Status::enabled;
    defaults_.remove("kelo.loginItem.wanted");
    make().refreshRegistrationOnLaunch();
    settle();
    EXPECT_TRUE(defaults_.boolValue("kelo.loginItem.wanted"));
    EXPECT_EQ(service_.unregistrations, 1);  // re-registered: no fingerprint was stored
    EXPECT_EQ(service_.registrations, 1);
    EXPECT_EQ(defaults_.string("kelo.loginItem.registeredFingerprint"), "/usr/bin/kelo|42|7");
    // One signal in total, since the first launch emitted none.
    EXPECT_EQ(changes_, 1);
    EXPECT_NE(log_.lines().back().find("abrir no login: registro refeito a partir desta cópia (ligado)"),
              std::string::npos);
}

// Defaults persist across cases, so each case sets the wish and sets or removes the fingerprint
// explicitly.
TEST_F(LoginItemTest, LaunchDecisionTable) {
    struct Case {
        const char* name;
        bool wanted;
        Status status;
        std::optional<std::string> stored;
        const char* path;
        int expectedRegistrations;
    };
    const Case cases[] = {
        {"same copy", true, Status::enabled, "/usr/bin/kelo|42|7", "/usr/bin/kelo", 0},
        {"awaiting approval, same copy", true, Status::requiresApproval, "/usr/bin/kelo|42|7", "/usr/bin/kelo", 0},
        {"moved copy", true, Status::enabled, "/opt/kelo|1|7", "/usr/bin/kelo", 1},
        {"not registered", true, Status::notRegistered, "/usr/bin/kelo|42|7", "/usr/bin/kelo", 1},
        {"program gone", true, Status::notFound, std::nullopt, "/usr/bin/kelo", 1},
        {"removable media", true, Status::notRegistered, std::nullopt, "/media/ana/usb/kelo", 0},
        {"not wanted", false, Status::enabled, std::nullopt, "/usr/bin/kelo", 0},
    };
    for (const auto& c : cases) {
        // A fresh fake, so the registration count is per case.
        service_ = FakeLoginItemService{};
        service_.current = c.status;
        defaults_.set("kelo.loginItem.wanted", c.wanted);
        // In "moved copy" the stored fingerprint differs from "/usr/bin/kelo|42|7", which leads to
        // one registration.
        if (c.stored)
            defaults_.set("kelo.loginItem.registeredFingerprint", *c.stored);
        else
            defaults_.remove("kelo.loginItem.registeredFingerprint");
        make(c.path).refreshRegistrationOnLaunch();
        settle();
        EXPECT_EQ(service_.registrations, c.expectedRegistrations) << c.name;
    }
    const auto lines = log_.lines();
    // Exactly one skip line, from the removable-media case, the only case expected to skip for its
    // location.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.ends_with("[login] abrir no login: não refiz o registro, o app está rodando "
                                                   "de volume montado (DMG ou disco externo)");
                            }),
              1);
}

// The failure is logged as an error and no fingerprint is stored, yet didChange still fires once.
TEST_F(LoginItemTest, FailedReRegistrationIsLoggedAndTriedAgainNextLaunch) {
    service_.current = Status::notRegistered;
    service_.registerFailure = "sem permissão";
    defaults_.set("kelo.loginItem.wanted", true);
    make().refreshRegistrationOnLaunch();
    settle();
    EXPECT_EQ(log_.errors().size(), 1u);
    EXPECT_NE(log_.errors()[0].find("Não consegui refazer a abertura no login a partir desta cópia: sem permissão"),
              std::string::npos);
    EXPECT_FALSE(defaults_.contains("kelo.loginItem.registeredFingerprint"));
    EXPECT_EQ(changes_, 1);
}

// After registering, the fake reports that approval is needed. setEnabled(true) returns the
// approval message but still stores the fingerprint.
TEST_F(LoginItemTest, SwitchingOnAndOff) {
    auto& item = make();
    service_.statusAfterRegister = Status::requiresApproval;
    EXPECT_EQ(item.setEnabled(true),
              "O sistema pede a sua aprovação nas configurações de aplicativos de início da sessão.");
    EXPECT_EQ(defaults_.string("kelo.loginItem.registeredFingerprint"), "/usr/bin/kelo|42|7");
    EXPECT_EQ(item.setEnabled(false), std::nullopt);
    EXPECT_FALSE(defaults_.contains("kelo.loginItem.registeredFingerprint"));
    EXPECT_FALSE(defaults_.boolValue("kelo.loginItem.wanted"));

    // Off while nothing is registered: only the wish changes.
    const int unregistrations = service_.unregistrations;
    // A planted fingerprint shows that turning off with nothing active leaves it untouched.
    defaults_.set("kelo.loginItem.registeredFingerprint", "x");
    EXPECT_EQ(item.setEnabled(false), std::nullopt);
    EXPECT_EQ(service_.unregistrations, unregistrations);
    EXPECT_TRUE(defaults_.contains("kelo.loginItem.registeredFingerprint"));

    // The register error is appended to the message that is returned.
    service_.registerFailure = "disco cheio";
    EXPECT_EQ(item.setEnabled(true), "Não consegui ligar a abertura no login: disco cheio");
}

}  // namespace
}  // namespace kelo
