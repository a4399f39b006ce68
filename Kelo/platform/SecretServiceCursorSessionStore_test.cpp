/*
 * Runs the Cursor session store against a private keyring, checked from outside with secret-tool
 * and a D-Bus monitor. The tests cover finding a value another client stored, the label and
 * content type of a created item, keeping the session apart from the clipboard key, a locked
 * collection, and the answers with no service or no keyring. Fixture tests skip when the private
 * keyring cannot start.
 */
#include "Kelo/platform/SecretServiceCursorSessionStore.hpp"

#include "core/clipboard/ClipboardKeyStore.hpp"
#include "Kelo/platform/SecretServiceKeyStore.hpp"
#include "Kelo/testing/PrivateKeyring.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using testing::PrivateKeyring;
using testing::SessionBusVariable;

// The attribute pair in secret-tool's form; it must match the store's service and account so both
// sides reach the same item.
const QStringList sessionArguments{"service", CursorSessionStore::service, "account", CursorSessionStore::account};

class SecretServiceCursorSessionStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!keyring.isRunning()) GTEST_SKIP() << keyring.problem().toStdString();
        // The store only talks to the bus GLib itself would open (DBUS_SESSION_BUS_ADDRESS), so
        // that variable has to name the private keyring.
        variable.emplace(keyring.address());
    }

    PrivateKeyring keyring;
    std::optional<SessionBusVariable> variable;
};

TEST_F(SecretServiceCursorSessionStoreTest, FindsTheValueAnotherClientStored) {
    const auto stored = keyring.secretTool(QStringList{"store", "--label=Cursor"} + sessionArguments, "tok.EN-1");
    ASSERT_EQ(stored.exitCode, 0) << stored.errors.toStdString();
    SecretServiceCursorSessionStore store(keyring.address().toStdString());
    // The eight bytes of "tok.EN-1" come back as they were stored; CursorKeychain::load gives the
    // same value as text.
    EXPECT_EQ(store.lookupSession(), CursorSessionLookup::found(Bytes{'t', 'o', 'k', '.', 'E', 'N', '-', '1'}));
    EXPECT_EQ(CursorKeychain::load(store), "tok.EN-1");
}

TEST_F(SecretServiceCursorSessionStoreTest, StoresATextItemUnderItsOwnLabelAndDeletesIt) {
    SecretServiceCursorSessionStore store(keyring.address().toStdString());
    EXPECT_EQ(store.lookupSession(), CursorSessionLookup::notFound());
    ASSERT_TRUE(keyring.watchItemCreation()) << "dbus-monitor não iniciou";
    EXPECT_EQ(store.storeSession("valor.da-sessao"), CursorSessionStoring::stored());
    const QByteArray created = keyring.itemCreationCalls();
    // Checked on the wire while the item is created, since secret-tool lookup shows only the
    // secret.
    EXPECT_TRUE(created.contains("string \"Kelo: sessão do Cursor\"")) << created.toStdString();
    EXPECT_TRUE(created.contains("string \"text/plain\"")) << created.toStdString();

    const auto looked = keyring.secretTool(QStringList{"lookup"} + sessionArguments);
    EXPECT_EQ(looked.output, "valor.da-sessao");
    store.deleteSession();
    // After deletion the lookup answers notFound, not locked or unavailable.
    EXPECT_EQ(store.lookupSession(), CursorSessionLookup::notFound());
}

TEST_F(SecretServiceCursorSessionStoreTest, TheSessionAndTheClipboardKeyAreDifferentItems) {
    SecretServiceKeyStore keys(keyring.address().toStdString());
    ASSERT_TRUE(keys.loadOrCreate());
    SecretServiceCursorSessionStore sessions(keyring.address().toStdString());
    EXPECT_EQ(sessions.lookupSession(), CursorSessionLookup::notFound());
    ASSERT_EQ(sessions.storeSession("abc"), CursorSessionStoring::stored());
    sessions.deleteSession();
    // The clipboard key survives deleting the session, so the two items differ in their
    // attributes.
    EXPECT_EQ(keys.lookupKey().kind, ClipboardKeyLookup::Kind::found);
}

TEST_F(SecretServiceCursorSessionStoreTest, ALockedKeyringIsLocked) {
    SecretServiceCursorSessionStore store(keyring.address().toStdString());
    ASSERT_EQ(store.storeSession("abc"), CursorSessionStoring::stored());
    // Locked after storing so an item exists: the search includes locked items, and the unlock
    // that is not granted makes the lookup answer locked instead of notFound.
    ASSERT_TRUE(keyring.lock({keyring.defaultCollection()}));
    EXPECT_EQ(store.lookupSession(), CursorSessionLookup::locked());
    EXPECT_EQ(CursorKeychain::load(store), std::nullopt);
}

TEST(SecretServiceCursorSessionStoreWithoutServiceTest, AnswersUnavailableAndInterruptedCallsEndAtOnce) {
    SecretServiceCursorSessionStore none("");
    EXPECT_EQ(none.lookupSession(), CursorSessionLookup::unavailable("sem serviço"));
    EXPECT_EQ(SecretServiceCursorSessionStore::onSessionBus(nullptr)->lookupSession(),
              CursorSessionLookup::unavailable("sem serviço"));
    none.interrupt();
    // Once interrupted, calls end at once with "interrompido"; after resume they reach the service
    // check again and answer "sem serviço".
    EXPECT_EQ(none.lookupSession(), CursorSessionLookup::unavailable("interrompido"));
    none.resume();
    EXPECT_EQ(none.storeSession("abc"), CursorSessionStoring::unavailable("sem serviço"));
}

TEST(SecretServiceCursorSessionStoreWithoutKeyringTest, NoKeyringMeansNoSession) {
    PrivateKeyring keyring(PrivateKeyring::Start::withoutKeyring);
    if (!keyring.isRunning()) GTEST_SKIP() << keyring.problem().toStdString();
    SessionBusVariable variable(keyring.address());
    SecretServiceCursorSessionStore store(keyring.address().toStdString());
    // Only storing creates a default keyring, so a lookup with none answers notFound.
    EXPECT_EQ(store.lookupSession(), CursorSessionLookup::notFound());
}

}  // namespace
}  // namespace kelo
