#include "core/clipboard/ClipboardKeyStore.hpp"
#include "Kelo/platform/SecretServiceCursorSessionStore.hpp"
#include "Kelo/platform/SecretServiceItem.hpp"
#include "Kelo/platform/SecretServiceKeyStore.hpp"
#include "Kelo/platform/testing/RecordingSystemLog.hpp"

#include "Kelo/testing/PrivateKeyring.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using testing::PrivateKeyring;
using testing::SessionBusVariable;

// A program of its own: only the process's first keyring call opens
// libsecret, so none may come before the name is set.
TEST(SecretServiceWithoutLibsecret, EveryCallIsUnavailableAndTheUsersItemsStay) {
    PrivateKeyring keyring;
    if (!keyring.isRunning()) GTEST_SKIP() << keyring.problem().toStdString();
    SessionBusVariable variable(keyring.address());
    const QByteArray key(32, 'k');
    const auto stored = keyring.secretTool(
        {"store", "--label=chave", "service", ClipboardKeyStore::service, "account", ClipboardKeyStore::account}, key);
    ASSERT_EQ(stored.exitCode, 0) << stored.errors.toStdString();

    SecretServiceItem::useLibraryForTests("libkelo-nao-existe.so.0");
    const auto log = std::make_shared<RecordingSystemLog>();
    SystemLog::replaceShared(log);

    // The same answer as a bus without a keyring: the history stays in memory
    // and no new key is made in place of the one the keyring holds.
    SecretServiceKeyStore keys(keyring.address().toStdString());
    EXPECT_EQ(keys.lookupKey(), ClipboardKeyLookup::unavailable("sem serviço"));
    const auto loaded = keys.loadOrCreate();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().summary(), "chaveiro (Secret Service) recusou: sem serviço");
    EXPECT_EQ(keys.storeKey(Bytes(32, 9)), ClipboardKeyStoring::unavailable("sem serviço"));
    keys.deleteKey();

    SecretServiceCursorSessionStore sessions(keyring.address().toStdString());
    EXPECT_EQ(sessions.lookupSession(), CursorSessionLookup::unavailable("sem serviço"));
    EXPECT_EQ(sessions.storeSession("abc"), CursorSessionStoring::unavailable("sem serviço"));
    sessions.deleteSession();

    const auto kept =
        keyring.secretTool({"lookup", "service", ClipboardKeyStore::service, "account", ClipboardKeyStore::account});
    EXPECT_EQ(kept.output, key);
    EXPECT_EQ(keyring.search({{"service", ClipboardKeyStore::service}, {"account", ClipboardKeyStore::account}})
                  .unlocked.size(),
              1);
    const auto session =
        keyring.search({{"service", CursorSessionStore::service}, {"account", CursorSessionStore::account}});
    EXPECT_TRUE(session.unlocked.isEmpty());
    EXPECT_TRUE(session.locked.isEmpty());

    // Each call says why in its store's own log.
    EXPECT_EQ(log->count("clipboard", "libsecret indisponível: libkelo-nao-existe.so.0"), 4);
    EXPECT_EQ(log->count("cursor", "libsecret indisponível: libkelo-nao-existe.so.0"), 3);
}

}  // namespace
}  // namespace kelo
