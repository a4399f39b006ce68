#include "Kelo/platform/KeyringUnlockWatch.hpp"

#include "core/clipboard/ClipboardKeyStore.hpp"
#include "Kelo/platform/SecretServiceKeyStore.hpp"
#include "Kelo/platform/SessionBus.hpp"

#include "Kelo/testing/PrivateKeyring.hpp"

#include <QTest>

#include <gtest/gtest.h>

namespace kelo {
namespace {

using testing::PrivateKeyring;
using testing::SessionBusVariable;

// The real gnome-keyring: the user unlocks the login keyring after Kelo found
// it locked, and Kelo hears of it from the keyring itself.
TEST(KeyringUnlockWatchTest, HearsTheDefaultKeyringUnlockAndThenTheKeyIsThere) {
    PrivateKeyring keyring;
    if (!keyring.isRunning()) GTEST_SKIP() << keyring.problem().toStdString();
    SessionBusVariable variable(keyring.address());
    SecretServiceKeyStore keys(keyring.address().toStdString());
    ASSERT_TRUE(keys.loadOrCreate());
    const QString login = keyring.defaultCollection();
    ASSERT_TRUE(keyring.lock({login}));
    EXPECT_EQ(keys.lookupKey(), ClipboardKeyLookup::locked());

    auto bus = std::make_shared<SessionBus>(keyring.bus().connect("watch"), keyring.address().toStdString());
    SecretServiceUnlockWatch watch(bus);
    int unlocked = 0;
    watch.watch([&unlocked] { ++unlocked; });
    ASSERT_TRUE(keyring.unlockWithPassword(login));
    QTRY_VERIFY_WITH_TIMEOUT(unlocked > 0, 10000);
    ASSERT_TRUE(keys.loadOrCreate());

    // Locking is no unlock, and a stopped watch calls nothing.
    const int before = unlocked;
    ASSERT_TRUE(keyring.lock({login}));
    QTest::qWait(300);
    EXPECT_EQ(unlocked, before);
    watch.stop();
    ASSERT_TRUE(keyring.unlockWithPassword(login));
    QTest::qWait(300);
    EXPECT_EQ(unlocked, before);
}

}  // namespace
}  // namespace kelo
