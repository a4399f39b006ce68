/*
 * Runs SecretServiceKeyStore against a private keyring on a bus of the test's own, with the
 * process's session-bus variable pointed at that bus. Outcomes are checked from outside the store:
 * through keyring.secretTool, keyring.search (which splits matching item paths into unlocked and
 * locked) and a watch on item-creation calls. Besides the first store and later reuse, the tests
 * cover decryption of a saved history by a separate AES-GCM implementation, a wrong-length item,
 * locked collections, deletion, concurrent lookups, wrong buses, a missing default keyring and an
 * interrupted call. Each test skips when its bus or keyring cannot start.
 */
#include "Kelo/platform/SecretServiceKeyStore.hpp"

#include "core/clipboard/AESGCMCipher.hpp"
#include "core/clipboard/ClipboardBlobPlanner.hpp"
#include "core/clipboard/ClipboardStore.hpp"
#include "core/clipboard/ClipboardTestSupport.hpp"
#include "core/clipboard/ContentFingerprint.hpp"
#include "core/support/Hashing.hpp"
#include "Kelo/platform/SessionBus.hpp"

#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/PrivateKeyring.hpp"

#include <atomic>
#include <future>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kelo {
namespace {

using testing::PrivateBus;
using testing::PrivateKeyring;
using testing::SessionBusVariable;

// The same lookup an outside client would make, by service and account alone, as the store itself
// finds its item.
const QStringList lookupArguments{"lookup", "service", ClipboardKeyStore::service, "account",
                                  ClipboardKeyStore::account};
const QMap<QString, QString> keyAttributes{{"service", ClipboardKeyStore::service},
                                           {"account", ClipboardKeyStore::account}};

// Copies the store's bytes into a QByteArray so they can be compared with the tool's output.
QByteArray asBytes(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A real gnome-keyring on a bus of the test's own, which this process's
// session-bus variable names while the test runs (libsecret knows no other way).
class SecretServiceKeyStoreTest : public ::testing::Test {
protected:
    // The skip comes first, so the session-bus variable is only changed when there is a running
    // keyring to point it at.
    void SetUp() override {
        if (!keyring.isRunning()) GTEST_SKIP() << keyring.problem().toStdString();
        variable.emplace(keyring.address());
    }

    PrivateKeyring keyring;
    std::optional<SessionBusVariable> variable;
};

TEST_F(SecretServiceKeyStoreTest, FirstLoadStoresABinaryKeyThatOthersReadAndTheSecondReusesIt) {
    SecretServiceKeyStore store(keyring.address().toStdString());
    // A fresh keyring holds no item, so the first answer is notFound, not an error.
    EXPECT_EQ(store.lookupKey(), ClipboardKeyLookup::notFound());

    // The watch must be running before loadOrCreate, or the creation call would not be captured.
    ASSERT_TRUE(keyring.watchItemCreation()) << "dbus-monitor não iniciou";
    const auto first = store.loadOrCreate();
    ASSERT_TRUE(first) << first.error().summary();
    EXPECT_TRUE(first->created);
    ASSERT_EQ(first->bytes.size(), 32u);

    // Sent to the default collection, with the label, as binary content
    // (gnome-keyring keeps no content type and answers "text/plain" for every
    // secret, so the call is where the type shows).
    const QByteArray created = keyring.itemCreationCalls();
    // The default alias path shows the item was sent to whatever collection is the default, not to
    // a named one.
    EXPECT_TRUE(created.contains("path=/org/freedesktop/secrets/aliases/default;")) << created.toStdString();
    EXPECT_TRUE(created.contains("string \"Kelo: chave do histórico do Clipboard\"")) << created.toStdString();
    EXPECT_TRUE(created.contains("string \"application/octet-stream\"")) << created.toStdString();

    // Another client finds it by service and account alone, all 32 bytes.
    const auto tool = keyring.secretTool(lookupArguments);
    EXPECT_EQ(tool.exitCode, 0) << tool.errors.toStdString();
    EXPECT_EQ(tool.output, asBytes(first->bytes));

    // One item, in the default collection, under the label.
    const auto matches = keyring.search(keyAttributes);
    ASSERT_EQ(matches.unlocked.size(), 1);
    EXPECT_TRUE(matches.locked.isEmpty());
    // The item path must lie under the default collection's path, so it is one of that
    // collection's items.
    EXPECT_TRUE(matches.unlocked.first().startsWith(keyring.defaultCollection() + "/"));
    const auto listed =
        keyring.secretTool({"search", "service", ClipboardKeyStore::service, "account", ClipboardKeyStore::account});
    EXPECT_TRUE(listed.output.contains("label = Kelo: chave do histórico do Clipboard\n"))
        << listed.output.toStdString();

    // The second load finds the stored item: created is false, the bytes match, and the search
    // still counts one item, so no duplicate is made.
    const auto second = store.loadOrCreate();
    ASSERT_TRUE(second) << second.error().summary();
    EXPECT_FALSE(second->created);
    EXPECT_EQ(second->bytes, first->bytes);
    EXPECT_EQ(keyring.search(keyAttributes).unlocked.size(), 1);
}

TEST_F(SecretServiceKeyStoreTest, TheSavedHistoryOpensWithTheKeyAnotherClientReads) {
    // Debian's own python3 with python3-cryptography: AES-GCM that shares no code with ours.
    constexpr const char* python = "/usr/bin/python3";
    // The probe imports the AEAD module; a nonzero exit means it is missing, and the cross-check
    // cannot run.
    if (QProcess::execute(python, {"-c", "import cryptography.hazmat.primitives.ciphers.aead"}) != 0) {
        GTEST_SKIP() << "Debian's python3-cryptography is missing: apt-get install python3-cryptography";
    }
    SecretServiceKeyStore keys(keyring.address().toStdString());
    const auto key = keys.loadOrCreate();
    ASSERT_TRUE(key) << key.error().summary();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path clipboard = folder.filePath("Clipboard").toStdString();
    // The history is encrypted with an AESGCMCipher built from the key the keyring now holds.
    ClipboardStore store(clipboard, std::make_shared<AESGCMCipher>(key->bytes));
    ClipboardHistory history;
    history.add(kelo::testing::textCandidate("senha não, só texto"));
    const Bytes image = bytesFromString("\x89PNG uma imagem");
    const std::string fingerprint = ContentFingerprint::hex(image);
    const std::string name = ClipboardBlobPlanner::blobName(fingerprint, ClipboardBlobPlanner::imageSuffix);
    store.writeBlob(image, name);
    history.add(ClipboardCandidate{
        ClipboardContent::image({fingerprint, 10, 20, static_cast<std::int64_t>(image.size()), name, std::nullopt}),
        kelo::testing::at(kelo::testing::kMarch2025),
        {},
        {},
        {},
        {}});
    const ClipboardSnapshot snapshot(history, kelo::testing::at(kelo::testing::kMarch2025));
    // Writes the encrypted history under the temporary folder, where the script reads it.
    ASSERT_TRUE(store.saveHistory(snapshot));

    const auto looked = keyring.secretTool(lookupArguments);
    ASSERT_EQ(looked.exitCode, 0) << looked.errors.toStdString();
    std::string keyHex;
    // Two hex digits per byte: a byte 0xff arrives as signed char -1, the uint8_t cast turns it
    // into 255, and it is written "ff".
    for (const char byte : looked.output) keyHex += hexString(static_cast<std::uint8_t>(byte), 2);
    const QString decrypted = folder.filePath("decrypted.json");
    QProcess check;
    // The script is given the clipboard folder, the key as hex and the path to write the decrypted
    // JSON to.
    check.start(python, {KELO_CLIPBOARD_CROSSCHECK_SCRIPT, "check", QString::fromStdString(clipboard.string()),
                         QString::fromStdString(keyHex), decrypted});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    QFile json(decrypted);
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    // The decrypted JSON must equal the snapshot's own encoding byte for byte.
    EXPECT_EQ(json.readAll().toStdString(), *snapshot.encoded());
}

TEST_F(SecretServiceKeyStoreTest, AnItemOfAnotherLengthIsBadKeyDataAndStays) {
    // 16 bytes, where the store's key is 32.
    const QByteArray sixteen = "0123456789abcdef";
    const auto stored = keyring.secretTool(
        {"store", "--label=outra chave", "service", ClipboardKeyStore::service, "account", ClipboardKeyStore::account},
        sixteen);
    ASSERT_EQ(stored.exitCode, 0) << stored.errors.toStdString();

    SecretServiceKeyStore store(keyring.address().toStdString());
    // lookupKey returns whatever bytes the item holds; the length check belongs to loadOrCreate.
    EXPECT_EQ(store.lookupKey(), ClipboardKeyLookup::found(Bytes(sixteen.begin(), sixteen.end())));
    const auto key = store.loadOrCreate();
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error().kind, ClipboardKeyError::Kind::badKeyData);
    EXPECT_EQ(key.error().summary(), "chave no chaveiro (Secret Service) com formato inesperado");

    // The unexpected item is neither overwritten nor deleted: the same bytes, still one item.
    EXPECT_EQ(keyring.secretTool(lookupArguments).output, sixteen);
    EXPECT_EQ(keyring.search(keyAttributes).unlocked.size(), 1);
}

TEST_F(SecretServiceKeyStoreTest, ALockedCollectionIsLockedAndNothingIsCreated) {
    // The collection is locked before any item exists, so only its lock stands in the way.
    ASSERT_TRUE(keyring.lock({keyring.defaultCollection()}));
    SecretServiceKeyStore store(keyring.address().toStdString());

    // No item in sight, but the collection is locked and the unlock is refused.
    EXPECT_EQ(store.lookupKey(), ClipboardKeyLookup::locked());
    const auto key = store.loadOrCreate();
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error().kind, ClipboardKeyError::Kind::locked);
    EXPECT_EQ(key.error().summary(), "chaveiro (Secret Service) recusou: bloqueado");
    // storing is refused as locked too, and the search afterwards finds no item, locked or
    // unlocked.
    EXPECT_EQ(store.storeKey(Bytes(32, 7)), ClipboardKeyStoring::locked());

    const auto matches = keyring.search(keyAttributes);
    EXPECT_TRUE(matches.unlocked.isEmpty());
    EXPECT_TRUE(matches.locked.isEmpty());
}

TEST_F(SecretServiceKeyStoreTest, AKeyInALockedCollectionIsLockedAndStays) {
    SecretServiceKeyStore store(keyring.address().toStdString());
    const auto made = store.loadOrCreate();
    ASSERT_TRUE(made) << made.error().summary();
    // Locked only after the key was made, so the item exists but is now out of reach.
    ASSERT_TRUE(keyring.lock({keyring.defaultCollection()}));

    const auto key = store.loadOrCreate();
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error().kind, ClipboardKeyError::Kind::locked);
    const auto matches = keyring.search(keyAttributes);
    EXPECT_TRUE(matches.unlocked.isEmpty());
    // The item is still there, listed among the locked ones, not replaced by a new key.
    EXPECT_EQ(matches.locked.size(), 1);
}

TEST_F(SecretServiceKeyStoreTest, DeleteRemovesTheItemAndTheNextLoadMakesANewKey) {
    SecretServiceKeyStore store(keyring.address().toStdString());
    store.deleteKey();  // nothing to delete: quiet
    const auto first = store.loadOrCreate();
    ASSERT_TRUE(first) << first.error().summary();

    store.deleteKey();
    EXPECT_EQ(store.lookupKey(), ClipboardKeyLookup::notFound());
    // The outside client finds nothing either and exits with code 1.
    EXPECT_EQ(keyring.secretTool(lookupArguments).exitCode, 1);

    const auto second = store.loadOrCreate();
    ASSERT_TRUE(second) << second.error().summary();
    EXPECT_TRUE(second->created);
    // The next load makes a fresh random key, not the old one again.
    EXPECT_NE(second->bytes, first->bytes);
}

TEST_F(SecretServiceKeyStoreTest, WorksFromOtherThreadsAtOnce) {
    SecretServiceKeyStore store(keyring.address().toStdString());
    const auto made = store.loadOrCreate();
    ASSERT_TRUE(made) << made.error().summary();

    std::vector<std::future<ClipboardKeyLookup>> lookups;
    // Four lookups run at once on one store; each must return the same stored key.
    for (int i = 0; i < 4; ++i)
        lookups.push_back(std::async(std::launch::async, [&store] { return store.lookupKey(); }));
    for (auto& lookup : lookups) EXPECT_EQ(lookup.get(), ClipboardKeyLookup::found(made->bytes));
}

TEST_F(SecretServiceKeyStoreTest, NeverReachesABusItWasNotGiven) {
    // The session-bus variable names the keyring's bus; stores given any other
    // address answer "sem serviço" and leave the keyring alone.
    PrivateBus other;
    ASSERT_TRUE(other.isRunning()) << other.problem().toStdString();
    // An empty address, a running bus with no keyring, and a path where no bus listens: the
    // variable still names the keyring's bus, so none of them matches it.
    for (const std::string& address :
         {std::string(), other.address().toStdString(), std::string("unix:path=/nonexistent/kelo-bus")}) {
        SecretServiceKeyStore store(address);
        EXPECT_EQ(store.lookupKey(), ClipboardKeyLookup::unavailable("sem serviço")) << address;
        EXPECT_EQ(store.storeKey(Bytes(32, 1)), ClipboardKeyStoring::unavailable("sem serviço")) << address;
        store.deleteKey();
    }
    // None of those stores wrote anything into the keyring.
    EXPECT_TRUE(keyring.search(keyAttributes).unlocked.isEmpty());

    // The right address, but the variable names another bus: the same.
    SessionBusVariable elsewhere(other.address());
    // The address names the keyring's bus, but the variable now names the other bus, so the bus
    // check fails all the same.
    SecretServiceKeyStore store(keyring.address().toStdString());
    EXPECT_EQ(store.lookupKey(), ClipboardKeyLookup::unavailable("sem serviço"));
}

TEST(SecretServiceKeyStore, ABusWithoutAKeyringIsUnavailable) {
    PrivateBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    SessionBusVariable variable(bus.address());

    SecretServiceKeyStore store(bus.address().toStdString());
    EXPECT_EQ(store.lookupKey(), ClipboardKeyLookup::unavailable("sem serviço"));
    const auto key = store.loadOrCreate();
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error().kind, ClipboardKeyError::Kind::unavailable);
    EXPECT_EQ(key.error().summary(), "chaveiro (Secret Service) recusou: sem serviço");
}

// A new account under a plain window manager: no login keyring at all. The
// service is asked to make the default one (it asks the user for a password);
// here no one answers its prompt, which is a refusal.
TEST(SecretServiceKeyStore, WithoutADefaultKeyringTheServiceIsAskedToMakeOne) {
    // The keyring service starts with no default collection.
    PrivateKeyring keyring(PrivateKeyring::Start::withoutKeyring);
    if (!keyring.isRunning()) GTEST_SKIP() << keyring.problem().toStdString();
    SessionBusVariable variable(keyring.address());
    ASSERT_TRUE(keyring.defaultCollection().isEmpty());

    SecretServiceKeyStore store(keyring.address().toStdString());
    // Looking up does not ask for a keyring to be made; with none, the item is simply not found.
    EXPECT_EQ(store.lookupKey(), ClipboardKeyLookup::notFound());
    const auto key = store.loadOrCreate();
    ASSERT_FALSE(key);
    // Storing asks the service to make the default keyring; its prompt goes unanswered here, which
    // ends as this refusal.
    EXPECT_EQ(key.error().summary(), "chaveiro (Secret Service) recusou: chaveiro padrão não criado");
}

// A service that takes every call and never answers: the call waits (D-Bus
// would give up only after 25 s) until Kelo interrupts it, at quit.
class SilentService final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override {
        ++calls;
        // Returning true claims the message, so no reply and no error is ever sent back.
        return true;  // taken, never answered
    }
    std::atomic<int> calls{0};
};

TEST(SecretServiceKeyStore, AnInterruptEndsACallToAServiceThatNeverAnswers) {
    PrivateBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    SessionBusVariable variable(bus.address());
    QDBusConnection owner = bus.connect("silent");
    SilentService silent;
    // Owning the Secret Service name sends libsecret's calls on this bus to the silent object.
    ASSERT_TRUE(owner.registerService("org.freedesktop.secrets"));
    ASSERT_TRUE(owner.registerVirtualObject("/", &silent, QDBusConnection::SubPath));

    SecretServiceKeyStore store(bus.address().toStdString());
    auto lookup = std::async(std::launch::async, [&store] { return store.lookupKey(); });
    // Waits up to 10 s until a call has reached the service, so the interrupt ends a call already
    // waiting, not one not yet sent.
    QTRY_VERIFY_WITH_TIMEOUT(silent.calls > 0, 10000);
    store.interrupt();
    // Polls every 10 ms, processing this thread's events between polls, until the interrupted
    // lookup returns.
    while (lookup.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(lookup.get(), ClipboardKeyLookup::unavailable("interrompido"));
    // Until resumed every call answers the same at once.
    EXPECT_EQ(store.storeKey(Bytes(32, 1)), ClipboardKeyStoring::unavailable("interrompido"));
    // silent is registered by pointer and is destroyed before owner, so it is unregistered first.
    owner.unregisterObject("/", QDBusConnection::UnregisterTree);
}

TEST(SecretServiceKeyStore, IsMadeForTheSessionBusItIsHanded) {
    PrivateBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    // A SessionBus made from a connection to the test bus and that bus's address.
    const SessionBus session(bus.connect("session"), bus.address().toStdString());
    const auto store = SecretServiceKeyStore::onSessionBus(&session);
    // onSessionBus returns the base interface; the cast reaches busAddress to check the address
    // was passed through.
    EXPECT_EQ(dynamic_cast<SecretServiceKeyStore&>(*store).busAddress(), bus.address().toStdString());

    // Without a bus, or with one whose address is unknown, nothing is reached.
    EXPECT_EQ(SecretServiceKeyStore::onSessionBus(nullptr)->lookupKey(),
              ClipboardKeyLookup::unavailable("sem serviço"));
    // A disconnected bus gives no address, which reaches nothing, like a null bus.
    EXPECT_EQ(SecretServiceKeyStore::onSessionBus(SessionBus::disconnected().get())->lookupKey(),
              ClipboardKeyLookup::unavailable("sem serviço"));
}

}  // namespace
}  // namespace kelo
