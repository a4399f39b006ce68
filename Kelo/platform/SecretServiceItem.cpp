#include "Kelo/platform/SecretServiceItem.hpp"

#include "core/support/KeyringReason.hpp"
#include "core/support/SharedLibrary.hpp"
#include "core/text/NumberText.hpp"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
// Qt's `signals` keyword is a macro; GLib's headers have a field of that name.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")
#include <optional>
#include <string_view>
#include <thread>

namespace kelo {

namespace {

// libsecret, with GIO, GObject and what they pull in (GModule, libffi,
// libmount, libblkid, libselinux), opened at the first keyring call instead of
// at start. Its handle finds the GLib, GObject and GIO functions too; GLib
// itself is loaded with Qt.
// clang-format off
#define KELO_SECRET_FUNCTIONS(F) \
    F(g_build_filename) F(g_clear_error) F(g_error_free) F(g_file_test) F(g_free) F(g_get_user_runtime_dir) \
    F(g_getenv) F(g_hash_table_insert) F(g_hash_table_new) F(g_hash_table_unref) F(g_list_free_full) \
    F(g_main_context_iteration) F(g_main_context_new) F(g_main_context_pop_thread_default) \
    F(g_main_context_push_thread_default) F(g_main_context_unref) F(g_quark_to_string) F(g_str_equal) F(g_str_hash) \
    F(g_object_unref) F(g_type_check_instance_cast) \
    F(g_bus_get_sync) F(g_dbus_address_escape_value) F(g_dbus_connection_get_guid) \
    F(g_dbus_connection_set_exit_on_close) F(g_dbus_error_quark) F(g_io_error_quark) \
    F(secret_collection_create_sync) F(secret_collection_for_alias_sync) F(secret_collection_get_locked) \
    F(secret_error_get_quark) F(secret_item_get_locked) F(secret_item_get_secret) F(secret_item_get_type) \
    F(secret_item_load_secret_sync) F(secret_service_clear_sync) F(secret_service_get_type) \
    F(secret_service_open_sync) F(secret_service_search_sync) F(secret_service_store_sync) \
    F(secret_service_unlock_sync) F(secret_value_get) F(secret_value_new) F(secret_value_unref)
// clang-format on

struct SecretLibrary {
    KELO_LIBRARY_FUNCTIONS(KELO_SECRET_FUNCTIONS)
    std::string error;  // why it is not there
    bool isOpen() const { return error.empty(); }
};

// The file the first call opens; tests may name another (useLibraryForTests).
std::atomic<const char*> libsecretName{"libsecret-1.so.0"};

const SecretLibrary& libsecret() {
    static const SecretLibrary loaded =
        KELO_OPEN_LIBRARY(SecretLibrary, KELO_SECRET_FUNCTIONS, libsecretName.load(), "libsecret");
    return loaded;
}

// The name libsecret itself gives the default keyring it makes.
constexpr const char* defaultCollectionLabel = "Default keyring";

// Searches ignore the schema name, so `secret-tool lookup service … account …`
// and we find the same item whoever stored it. It points into `identity`.
SecretSchema schemaFor(const SecretItemIdentity& identity) {
    SecretSchema s{};
    s.name = identity.schemaName.c_str();
    s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
}

struct ErrorFree {
    void operator()(GError* error) const { libsecret().g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct ObjectUnref {
    void operator()(gpointer object) const { libsecret().g_object_unref(object); }
};
template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct HashTableUnref {
    void operator()(GHashTable* table) const { libsecret().g_hash_table_unref(table); }
};

struct ObjectListFree {
    void operator()(GList* list) const { libsecret().g_list_free_full(list, libsecret().g_object_unref); }
};
using ObjectList = std::unique_ptr<GList, ObjectListFree>;

struct ValueUnref {
    void operator()(SecretValue* value) const { libsecret().secret_value_unref(value); }
};

// Why a call got no answer from the keyring.
struct Refusal {
    enum class Kind { locked, noService, interrupted, noDefaultCollection, failed };
    Kind kind = Kind::failed;
    std::int64_t code = 0;

    std::string reason() const {
        switch (kind) {
            case Kind::noService:
                return KeyringReason::noService();
            case Kind::interrupted:
                return KeyringReason::interrupted();
            case Kind::noDefaultCollection:
                return KeyringReason::noDefaultCollection();
            case Kind::locked:
            case Kind::failed:
                break;
        }
        return KeyringReason::errorCode(code);
    }
};

bool meansNoService(const GError* error) {
    if (error->domain == libsecret().g_dbus_error_quark()) {
        switch (error->code) {
            case G_DBUS_ERROR_SERVICE_UNKNOWN:
            case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
            case G_DBUS_ERROR_NO_SERVER:
            case G_DBUS_ERROR_DISCONNECTED:
            case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
            case G_DBUS_ERROR_SPAWN_FORK_FAILED:
            case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
            case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
            case G_DBUS_ERROR_SPAWN_FAILED:
            case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
            case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
            case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
            case G_DBUS_ERROR_SPAWN_FILE_INVALID:
                return true;
            default:
                return false;
        }
    }
    // The bus closed under the call.
    return error->domain == libsecret().g_io_error_quark() && error->code == G_IO_ERROR_CLOSED;
}

Refusal refusalFor(const SystemLogChannel& log, const std::string& step, ErrorPtr error) {
    if (!error) return {Refusal::Kind::failed, 0};
    if (error->domain == libsecret().secret_error_get_quark() && error->code == SECRET_ERROR_IS_LOCKED)
        return {Refusal::Kind::locked, 0};
    if (error->domain == libsecret().g_io_error_quark() && error->code == G_IO_ERROR_CANCELLED)
        return {Refusal::Kind::interrupted, 0};
    if (meansNoService(error.get())) return {Refusal::Kind::noService, 0};
    // The reason shown is the bare code; the log keeps what it means.
    log.error("chaveiro (Secret Service), " + step + ": " + libsecret().g_quark_to_string(error->domain) + " " +
              text::formatInteger(error->code) + ": " + error->message);
    return {Refusal::Kind::failed, error->code};
}

// The session-bus address GLib would open now, without autolaunching a bus.
std::string glibSessionAddress() {
    if (const gchar* address = libsecret().g_getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    gchar* socket = libsecret().g_build_filename(libsecret().g_get_user_runtime_dir(), "bus", nullptr);
    std::string out;
    if (libsecret().g_file_test(socket, G_FILE_TEST_EXISTS)) {
        gchar* escaped = libsecret().g_dbus_address_escape_value(socket);
        out = std::string("unix:path=") + escaped;
        libsecret().g_free(escaped);
    }
    libsecret().g_free(socket);
    return out;
}

// The server guid an address names ("…,guid=<hex>"), if any.
std::optional<std::string> guidIn(std::string_view address) {
    for (std::size_t at = address.find("guid="); at != std::string_view::npos; at = address.find("guid=", at + 1)) {
        if (at == 0 || (address[at - 1] != ',' && address[at - 1] != ':')) continue;
        const std::size_t start = at + 5;
        const std::size_t end = address.find_first_of(",;", start);
        return std::string(address.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    }
    return std::nullopt;
}

// One call's hold on the Secret Service: GLib's session-bus connection, the
// only way libsecret knows, checked to be the bus we were given; then the
// service with an encryption session for the secret. Everything it starts is
// attached to a main context of its own, pushed for the call's lifetime, so
// nothing lands on a context Qt's event loop runs; it is drained and dropped
// at the end, and the connection goes with the last reference.
class ServiceCall {
public:
    ServiceCall(const std::string& address, const SystemLogChannel& log) : log_(log) {
        // Without libsecret no keyring is within reach; the log says why.
        if (!libsecret().isOpen()) {
            log_.error("chaveiro (Secret Service): " + libsecret().error);
            refusal_ = Refusal{Refusal::Kind::noService, 0};
            return;
        }
        context_ = libsecret().g_main_context_new();
        libsecret().g_main_context_push_thread_default(context_);
        if (address.empty() || glibSessionAddress() != address) {
            refusal_ = Refusal{Refusal::Kind::noService, 0};
            return;
        }
        GError* error = nullptr;
        bus_.reset(libsecret().g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
        if (!bus_) {
            libsecret().g_clear_error(&error);
            refusal_ = Refusal{Refusal::Kind::noService, 0};
            return;
        }
        // GLib ends the process when its shared bus closes; the keyring's bus
        // going away is no reason to quit.
        libsecret().g_dbus_connection_set_exit_on_close(bus_.get(), FALSE);
        const gchar* serverGuid = libsecret().g_dbus_connection_get_guid(bus_.get());
        if (const auto guid = guidIn(address); guid && (!serverGuid || *guid != serverGuid)) {
            refusal_ = Refusal{Refusal::Kind::noService, 0};
            return;
        }
        service_.reset(libsecret().secret_service_open_sync(libsecret().secret_service_get_type(), nullptr,
                                                            SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
        if (!service_) refusal_ = refusalFor(log_, "abrir o serviço", ErrorPtr(error));
    }

    ~ServiceCall() {
        if (!context_) return;
        service_.reset();
        bus_.reset();
        while (libsecret().g_main_context_iteration(context_, FALSE)) {}
        libsecret().g_main_context_pop_thread_default(context_);
        libsecret().g_main_context_unref(context_);
    }

    ServiceCall(const ServiceCall&) = delete;
    ServiceCall& operator=(const ServiceCall&) = delete;

    const std::optional<Refusal>& refusal() const { return refusal_; }
    SecretService* service() const { return service_.get(); }
    const SystemLogChannel& log() const { return log_; }

private:
    GMainContext* context_ = nullptr;
    SystemLogChannel log_;
    ObjectPtr<GDBusConnection> bus_;
    ObjectPtr<SecretService> service_;
    std::optional<Refusal> refusal_;
};

std::unique_ptr<GHashTable, HashTableUnref> itemAttributes(const SecretItemIdentity& identity) {
    GHashTable* table = libsecret().g_hash_table_new(libsecret().g_str_hash, libsecret().g_str_equal);
    libsecret().g_hash_table_insert(table, const_cast<char*>("service"), const_cast<char*>(identity.service.c_str()));
    libsecret().g_hash_table_insert(table, const_cast<char*>("account"), const_cast<char*>(identity.account.c_str()));
    return std::unique_ptr<GHashTable, HashTableUnref>(table);
}

// Asks the service to unlock one collection or item; it may ask the user.
// Dismissed, or failing for any reason but a missing service: locked.
std::optional<Refusal> unlock(const ServiceCall& call, gpointer object) {
    GList one{object, nullptr, nullptr};
    GList* unlocked = nullptr;
    GError* error = nullptr;
    // Waits for the user's answer to the prompt, however long it takes.
    const gint count = libsecret().secret_service_unlock_sync(call.service(), &one, nullptr, &unlocked, &error);
    ObjectList unlockedList(unlocked);
    if (error) {
        const Refusal refusal = refusalFor(call.log(), "desbloquear", ErrorPtr(error));
        if (refusal.kind == Refusal::Kind::noService || refusal.kind == Refusal::Kind::interrupted) return refusal;
        return Refusal{Refusal::Kind::locked, 0};
    }
    if (count < 1) return Refusal{Refusal::Kind::locked, 0};
    return std::nullopt;
}

struct DefaultCollection {
    ObjectPtr<SecretCollection> collection;  // none when the service has no default alias
    std::optional<Refusal> refusal;
};

DefaultCollection defaultCollection(const ServiceCall& call) {
    GError* error = nullptr;
    ObjectPtr<SecretCollection> collection(libsecret().secret_collection_for_alias_sync(
        call.service(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
    if (error) return {nullptr, refusalFor(call.log(), "ler a coleção padrão", ErrorPtr(error))};
    return {std::move(collection), std::nullopt};
}

// The default collection, unlocked if the user allows; none when the service
// has no default alias yet.
std::optional<Refusal> unlockDefaultCollection(const ServiceCall& call) {
    DefaultCollection found = defaultCollection(call);
    if (found.refusal) return found.refusal;
    if (!found.collection || !libsecret().secret_collection_get_locked(found.collection.get())) return std::nullopt;
    return unlock(call, found.collection.get());
}

// A new account under a plain window manager may have no keyring at all: as
// other Secret Service clients do, ask the service to make the default one
// (it asks the user for its password). A refusal is final for this call.
std::optional<Refusal> ensureDefaultCollection(const ServiceCall& call) {
    DefaultCollection found = defaultCollection(call);
    if (found.refusal) return found.refusal;
    if (found.collection) {
        if (!libsecret().secret_collection_get_locked(found.collection.get())) return std::nullopt;
        return unlock(call, found.collection.get());
    }
    GError* error = nullptr;
    ObjectPtr<SecretCollection> created(
        libsecret().secret_collection_create_sync(call.service(), defaultCollectionLabel, SECRET_COLLECTION_DEFAULT,
                                                  SECRET_COLLECTION_CREATE_NONE, nullptr, &error));
    if (error) {
        const Refusal refusal = refusalFor(call.log(), "criar o chaveiro padrão", ErrorPtr(error));
        if (refusal.kind == Refusal::Kind::noService || refusal.kind == Refusal::Kind::interrupted) return refusal;
        return Refusal{Refusal::Kind::noDefaultCollection, 0};
    }
    if (!created) return Refusal{Refusal::Kind::noDefaultCollection, 0};
    return std::nullopt;
}

struct Search {
    ObjectList items;
    std::optional<Refusal> refusal;
};

Search searchItems(const ServiceCall& call, const SecretItemIdentity& identity, GHashTable* attributes) {
    const SecretSchema schema = schemaFor(identity);
    GError* error = nullptr;
    // Locked items too: gnome-keyring lists them, and they must answer
    // "locked", never "not found".
    ObjectList items(libsecret().secret_service_search_sync(call.service(), &schema, attributes, SECRET_SEARCH_ALL,
                                                            nullptr, &error));
    if (error) return {nullptr, refusalFor(call.log(), "procurar " + identity.noun, ErrorPtr(error))};
    return {std::move(items), std::nullopt};
}

// SECRET_ITEM(): GObject's checked cast, through the table.
SecretItem* asItem(gpointer object) {
    return static_cast<SecretItem*>(static_cast<void*>(libsecret().g_type_check_instance_cast(
        static_cast<GTypeInstance*>(object), libsecret().secret_item_get_type())));
}

// An unlocked match when there is one, else the first.
SecretItem* pickItem(GList* items) {
    for (GList* node = items; node; node = node->next) {
        if (!libsecret().secret_item_get_locked(asItem(node->data))) return asItem(node->data);
    }
    return items ? asItem(items->data) : nullptr;
}

SecretItemLookup lookupAnswer(const Refusal& refusal) {
    if (refusal.kind == Refusal::Kind::locked) return {SecretItemLookup::Kind::locked, {}, {}};
    return {SecretItemLookup::Kind::unavailable, {}, refusal.reason()};
}

SecretItemStoring storingAnswer(const Refusal& refusal) {
    if (refusal.kind == Refusal::Kind::locked) return {SecretItemStoring::Kind::locked, {}};
    return {SecretItemStoring::Kind::unavailable, refusal.reason()};
}

// The calls themselves, on a thread of their own (see runAbandonable).
SecretItemLookup lookupOn(const std::string& address, const SecretItemIdentity& identity, const SystemLogChannel& log) {
    ServiceCall call(address, log);
    if (call.refusal()) return lookupAnswer(*call.refusal());
    const auto attributes = itemAttributes(identity);

    Search search = searchItems(call, identity, attributes.get());
    if (search.refusal) return lookupAnswer(*search.refusal);
    if (!search.items) {
        // Some services hide the items of a locked collection: "not found" is
        // only believed from an unlocked one.
        if (const auto refusal = unlockDefaultCollection(call)) return lookupAnswer(*refusal);
        search = searchItems(call, identity, attributes.get());
        if (search.refusal) return lookupAnswer(*search.refusal);
        if (!search.items) return {SecretItemLookup::Kind::notFound, {}, {}};
    }

    SecretItem* item = pickItem(search.items.get());
    if (libsecret().secret_item_get_locked(item)) {
        if (const auto refusal = unlock(call, item)) return lookupAnswer(*refusal);
    }
    GError* error = nullptr;
    if (!libsecret().secret_item_load_secret_sync(item, nullptr, &error))
        return lookupAnswer(refusalFor(log, "ler " + identity.noun, ErrorPtr(error)));
    const std::unique_ptr<SecretValue, ValueUnref> value(libsecret().secret_item_get_secret(item));
    if (!value) return {SecretItemLookup::Kind::found, {}, {}};
    gsize length = 0;
    const gchar* bytes = libsecret().secret_value_get(value.get(), &length);
    const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
    return {SecretItemLookup::Kind::found, Bytes(begin, begin + length), {}};
}

SecretItemStoring storeOn(const std::string& address, const SecretItemIdentity& identity, const SystemLogChannel& log,
                          const Bytes& secret) {
    ServiceCall call(address, log);
    if (call.refusal()) return storingAnswer(*call.refusal());
    if (const auto refusal = ensureDefaultCollection(call)) return storingAnswer(*refusal);

    const auto attributes = itemAttributes(identity);
    const SecretSchema schema = schemaFor(identity);
    const std::unique_ptr<SecretValue, ValueUnref> value(
        libsecret().secret_value_new(reinterpret_cast<const gchar*>(secret.data()), static_cast<gssize>(secret.size()),
                                     identity.contentType.c_str()));
    GError* error = nullptr;
    if (!libsecret().secret_service_store_sync(call.service(), &schema, attributes.get(), SECRET_COLLECTION_DEFAULT,
                                               identity.label.c_str(), value.get(), nullptr, &error)) {
        return storingAnswer(refusalFor(log, "gravar " + identity.noun, ErrorPtr(error)));
    }
    return {SecretItemStoring::Kind::stored, {}};
}

bool removeOn(const std::string& address, const SecretItemIdentity& identity, const SystemLogChannel& log) {
    ServiceCall call(address, log);
    if (call.refusal()) return false;
    const auto attributes = itemAttributes(identity);
    const SecretSchema schema = schemaFor(identity);
    GError* error = nullptr;
    // No item is no error; a failure is not reported to the caller.
    if (!libsecret().secret_service_clear_sync(call.service(), &schema, attributes.get(), nullptr, &error) && error) {
        refusalFor(log, "apagar " + identity.noun, ErrorPtr(error));
    }
    return true;
}

}  // namespace

// What an interrupt wakes: every caller still waiting for its answer.
struct SecretServiceItem::Waiting {
    std::mutex lock;
    std::condition_variable changed;
    bool interrupted = false;
};

SecretServiceItem::SecretServiceItem(std::string busAddress, SecretItemIdentity identity, SystemLogChannel log)
    : busAddress_(std::move(busAddress)),
      identity_(std::move(identity)),
      log_(log),
      waiting_(std::make_shared<Waiting>()) {}

SecretServiceItem::~SecretServiceItem() = default;

// The keyring's call runs on a thread of its own and the caller waits for its
// answer, or for interrupt(): then the call is abandoned, never cancelled.
// Cancelling would dismiss an open prompt, which gnome-keyring 42 does not
// survive (it aborts on an assertion); an abandoned prompt stays until the
// user answers it, or goes with Kelo's connection when Kelo ends, which the
// keyring takes in its stride. A silent service's call ends at D-Bus's own
// time-out. The thread holds only its own copies, never the item.
template <typename Answer>
Answer SecretServiceItem::runAbandonable(std::function<Answer()> work, Answer interrupted) {
    struct Slot {
        std::optional<Answer> answer;
    };
    auto slot = std::make_shared<Slot>();
    const std::shared_ptr<Waiting> waiting = waiting_;
    {
        const std::lock_guard lock(waiting->lock);
        if (waiting->interrupted) return interrupted;
    }
    std::thread([waiting, slot, work = std::move(work)] {
        Answer answer = work();
        {
            const std::lock_guard lock(waiting->lock);
            slot->answer = std::move(answer);
        }
        waiting->changed.notify_all();
    }).detach();
    std::unique_lock lock(waiting->lock);
    waiting->changed.wait(lock, [&] { return slot->answer.has_value() || waiting->interrupted; });
    if (slot->answer) return std::move(*slot->answer);
    return interrupted;
}

void SecretServiceItem::useLibraryForTests(const char* soname) {
    libsecretName.store(soname);
}

void SecretServiceItem::interrupt() {
    {
        const std::lock_guard lock(waiting_->lock);
        waiting_->interrupted = true;
    }
    waiting_->changed.notify_all();
}

void SecretServiceItem::resume() {
    const std::lock_guard lock(waiting_->lock);
    waiting_->interrupted = false;
}

SecretItemLookup SecretServiceItem::lookup() {
    return runAbandonable<SecretItemLookup>(
        [address = busAddress_, identity = identity_, log = log_] { return lookupOn(address, identity, log); },
        {SecretItemLookup::Kind::unavailable, {}, KeyringReason::interrupted()});
}

SecretItemStoring SecretServiceItem::store(const Bytes& secret) {
    return runAbandonable<SecretItemStoring>([address = busAddress_, identity = identity_, log = log_,
                                              secret] { return storeOn(address, identity, log, secret); },
                                             {SecretItemStoring::Kind::unavailable, KeyringReason::interrupted()});
}

void SecretServiceItem::remove() {
    runAbandonable<bool>(
        [address = busAddress_, identity = identity_, log = log_] { return removeOn(address, identity, log); }, false);
}

}  // namespace kelo
