/*
 * Exports and imports a subset of Kelo's settings as a JSON file. currentSnapshot gathers modules,
 * shell preferences, clipboard, notes, meeting, caffeine, pomodoro and shortcut settings into
 * BackupSettings. Export encodes that snapshot and writes it to a path the user picks. Import has
 * two steps: loadPreview reads and plans the file, buildPreview limits it to registered modules,
 * diffs it against the snapshot and stores a Preview with warnings. Nothing changes until
 * confirmImport applies that preview; cancelImport drops it. The message, its error flag and the
 * preview each emit their change signal only when they actually change.
 */
#include "Kelo/settings/SettingsBackupController.hpp"

#include "core/app/HotKeyCatalog.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/modules/ModuleLayout.hpp"
#include "core/notes/NoteSortOrder.hpp"
#include "core/settings/BackupShortcutText.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/AtomicFile.hpp"
#include "core/text/DateText.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Utf8.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/platform/FilePicking.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace kelo {

namespace {

// Shared by an undecodable file name and by any read failure other than a file that is too large.
constexpr const char* unreadableFileMessage = "Não consegui ler o arquivo.";

// Only these four names are exported or applied, even if BackupShortcutNames::allowed() lists
// others.
bool isBackupShortcutName(const std::string& name) {
    return name == HotKeyCatalog::togglePanel || name == HotKeyCatalog::openClipboard ||
           name == HotKeyCatalog::pastePlainText || name == HotKeyCatalog::toggleCaffeine;
}

// Returns the IDs in the registry's current order; both export and the import preview rely on that
// order.
std::vector<ModuleID> registeredIDs(const ModuleRegistry& registry) {
    std::vector<ModuleID> ids;
    for (const auto& module : registry.allInOrder()) ids.push_back(module->descriptor().id);
    return ids;
}

// The separator goes only between parts: {"a", "b"} with ", " gives "a, b", and an empty list
// gives "".
std::string joinedWith(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

std::string countText(std::size_t n) {
    return text::formatUnsigned(n);
}

}  // namespace

// Holds references to the registry and models, so they must outlive the controller.
SettingsBackupController::SettingsBackupController(ModuleRegistry& registry, ShellPreferencesModel& prefs,
                                                   ClipboardModel& clipboard, NotesModel& notes,
                                                   ToolsSettingsModel& tools, Services services, QObject* parent)
    : QObject(parent),
      registry_(registry),
      prefs_(prefs),
      clipboard_(clipboard),
      notes_(notes),
      tools_(tools),
      services_(std::move(services)) {}

// Serves as the export payload, as the base the import preview is diffed against, and as the
// before and after states that apply counts.
BackupSettings SettingsBackupController::currentSnapshot() const {
    BackupSettings s;
    BackupModules modules;
    for (const ModuleID& id : registeredIDs(registry_)) {
        modules.order.push_back(id.rawValue);
        modules.enabled[id.rawValue] = registry_.isEnabled(id);
    }
    s.modules = std::move(modules);

    const ShellPreferences& p = prefs_.prefs();
    s.shell =
        BackupShell{p.styleMode, p.openTrigger, p.panelWidth, p.panelHeight, p.backgroundOpacity, p.hideInFullScreen};

    s.clipboard = BackupClipboard{clipboard_.retentionDays(), clipboard_.itemLimitMB(), clipboard_.pasteOnClick(),
                                  clipboard_.ignoredApps()};
    // Only titleAscending is kept as such; every other sort order is recorded as
    // modifiedNewestFirst.
    s.notes = BackupNotes{notes_.monospaced(), notes_.sortOrder() == NoteSortOrder::titleAscending
                                                   ? BackupNotes::titleAscending
                                                   : BackupNotes::modifiedNewestFirst};
    const MeetingBarSettings& m = tools_.meetings();
    // Only these four meeting fields are carried; apply keeps every other field.
    s.meetings = BackupMeetings{m.showTextInMenuBar, m.lookaheadHours, m.titleMaxChars, m.leadMinutes};
    s.caffeine = tools_.caffeine();
    s.pomodoro = tools_.pomodoro();

    std::vector<BackupShortcut> shortcuts;
    for (const std::string& name : BackupShortcutNames::allowed()) {
        if (!isBackupShortcutName(name)) continue;
        const auto combo = HotKeyCatalog::current(services_.defaults, name);
        // No current combo is written as an entry with no key code and no modifiers, which apply
        // reads back as "no shortcut".
        if (!combo) {
            shortcuts.push_back(BackupShortcut{name, std::nullopt, std::nullopt});
            continue;
        }
        // Written as "no key" it would clear the shortcut on import: a key
        // the file cannot name is left out instead.
        const auto codes = BackupShortcutCodes::encode(*combo);
        if (!codes) continue;
        shortcuts.push_back(BackupShortcut{name, codes->first, codes->second});
    }
    s.shortcuts = std::move(shortcuts);
    return s;
}

// The POSIX locale keeps digits and format fixed, and the date uses the current time zone, giving
// Kelo-ajustes-yyyy-MM-dd.json.
std::string SettingsBackupController::defaultFileName(Date now) {
    return "Kelo-ajustes-" + text::formatDate(now, "yyyy-MM-dd", text::currentTimeZoneID(), "en_US_POSIX") + ".json";
}

// Clears any pending import preview first. One now value stamps both the document and the default
// file name.
void SettingsBackupController::exportToFile() {
    setPreview(std::nullopt);
    const Date now = services_.now();
    const SettingsBackupDocument document(SettingsBackupDocument::currentVersion, SettingsBackupCodec::isoString(now),
                                          currentSnapshot());
    const std::optional<Bytes> bytes = SettingsBackupCodec::encode(document);
    if (!bytes) {
        setMessage("Não consegui montar o arquivo de ajustes.", true);
        services_.log.error(logCategory, "falha ao serializar a exportação");
        return;
    }
    const auto path = services_.files.saveJSONPath(
        {"Exportar ajustes do Kelo",
         "O arquivo guarda só ajustes (ordem dos módulos, aparência, limites, atalhos…). Não inclui clipboard, notas, "
         "chaves nem dados da agenda."},
        defaultFileName(now));
    // A cancelled picker returns quietly; the earlier message stays.
    if (!path || path->empty()) return;
    const std::string_view contents(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // written carries an errno-style code on failure, which the message turns into text with
    // strerror.
    const auto written = AtomicFile::replace(*path, contents);
    if (!written) {
        setMessage("Não consegui gravar o arquivo: " + std::string(std::strerror(written.error().code)), true);
        services_.log.error(logCategory, "falha ao gravar a exportação");
        return;
    }
    const std::string size = countText(bytes->size());
    // Only the file name and byte count are shown, not the full path.
    setMessage("Ajustes exportados para " + path->filename().string() + " (" + size + " bytes).", false);
    services_.log.log(logCategory, "ajustes exportados (" + size + " bytes)");
}

// Clears any earlier preview before the picker opens, so a cancelled pick also leaves nothing
// pending.
void SettingsBackupController::chooseFileToImport() {
    setPreview(std::nullopt);
    const auto path = services_.files.openJSONPath(
        {"Importar ajustes do Kelo",
         "Escolha um arquivo exportado pelo Kelo. Nada é aplicado antes de você ver a prévia e confirmar."});
    if (!path || path->empty()) return;
    loadPreview(*path);
}

void SettingsBackupController::loadPreview(const std::filesystem::path& file) {
    // The name is shown and logged: one that is not text is not taken.
    const std::string fileName = file.filename().string();
    if (!text::isValidUTF8(fileName)) {
        setMessage(unreadableFileMessage, true);
        return;
    }
    std::uint64_t size = 0;
    // Reads at most maxBytes. On EFBIG, size is passed to the too-large message; any other failure
    // gets the generic message.
    const auto contents = AtomicFile::readRegularUpTo(file, SettingsBackupCodec::maxBytes, &size);
    if (!contents) {
        if (contents.error().code == EFBIG) {
            setMessage(SettingsBackupError::tooLarge(static_cast<std::int64_t>(size)).message(), true);
        } else {
            setMessage(unreadableFileMessage, true);
        }
        return;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(contents->data());
    // plan parses the bytes and runs the migrations up to the current version; its error already
    // carries a message for the user.
    auto plan = SettingsBackupCodec::plan(std::span(data, contents->size()), SettingsBackupCodec::migrations(),
                                          SettingsBackupDocument::currentVersion);
    if (!plan) {
        setMessage(plan.error().message(), true);
        services_.log.log(logCategory, "importação recusada: arquivo inválido");
        return;
    }
    buildPreview(std::move(*plan), fileName);
}

// Settles what an import would change and what to warn about, without touching any model.
void SettingsBackupController::buildPreview(SettingsImportPlan plan, const std::string& fileName) {
    const std::vector<ModuleID> registered = registeredIDs(registry_);
    std::set<std::string> available;
    for (const ModuleID& id : registered) available.insert(id.rawValue);
    // Module entries the registry does not know are dropped before the diff.
    BackupSettings incoming = plan.settings.restrictingModules(available);
    if (incoming.modules) {
        // ModuleLayout::ordered merges the saved order with the registered modules, so the order
        // shown and applied covers the registered modules.
        std::vector<ModuleID> saved(incoming.modules->order.begin(), incoming.modules->order.end());
        std::vector<std::string> order;
        for (const ModuleID& id : ModuleLayout::ordered(registered, saved)) order.push_back(id.rawValue);
        incoming.modules->order = std::move(order);
    }
    // The diff runs against the restricted settings, so unknown modules never count as changes.
    std::vector<BackupChange> changes = SettingsBackupDiff::compute(currentSnapshot(), incoming);

    std::vector<std::string> warnings;
    if (!plan.ignoredKeys.empty()) {
        warnings.push_back("Itens fora da lista de ajustes foram ignorados: " + joinedWith(plan.ignoredKeys, ", ") +
                           ".");
    }
    // Compares the file's own value with the current one: a file with 7 days while 30 are set
    // triggers the purge warning.
    if (plan.settings.clipboard && plan.settings.clipboard->retentionDays < clipboard_.retentionDays()) {
        warnings.push_back("Reduzir o prazo do clipboard apaga agora os itens mais antigos que " +
                           text::formatInteger(plan.settings.clipboard->retentionDays) + " dias.");
    }
    if (plan.settings.modules) {
        for (const auto& [id, on] : plan.settings.modules->enabled) {
            // Skips modules switched off in the file, Home, and modules already on; only modules
            // being turned on can warn.
            if (!on || id == KeloModuleAvailability::homeID.rawValue || registry_.isEnabled(ModuleID(id))) continue;
            if (id == "agenda" || id == "slack") {
                // Nothing asks for a permission here; file modes decide.
                warnings.push_back("Ligar o módulo " + id +
                                   ": no Linux o sistema não pergunta; basta que o que ele lê possa ser lido pelo seu "
                                   "usuário.");
            }
        }
    }
    // Always added, listing what a backup never carries.
    warnings.push_back(
        "Não são importados: gravar o clipboard, avisos de reunião, pasta de notas, nomes de telas, consentimento e "
        "sessão do Cursor.");
    // Issues reported by the planner come last.
    warnings.insert(warnings.end(), plan.issues.begin(), plan.issues.end());

    // With no change there is no preview; the warnings are dropped and an informational message is
    // shown.
    if (changes.empty()) {
        setPreview(std::nullopt);
        setMessage("O arquivo é válido, mas não muda nada: seus ajustes já são esses.", false);
        return;
    }
    // The count is taken before changes is moved into the preview.
    const std::size_t n = changes.size();
    // The preview keeps the restricted settings, so confirmImport applies exactly what was diffed.
    plan.settings = std::move(incoming);
    // Clears only the text; messageIsError_ keeps its last value.
    setMessageText("");
    setPreview(Preview{std::move(plan), std::move(changes), std::move(warnings), fileName});
    services_.log.log(logCategory, "prévia de importação: " + countText(n) + " mudança(s)");
}

// Does nothing without a preview. The settings are copied out before setPreview clears the preview
// that owns them.
void SettingsBackupController::confirmImport() {
    if (!preview_) return;
    const BackupSettings settings = preview_->plan.settings;
    // n counts differences actually produced, which can differ from the preview's count if
    // settings changed in between.
    const std::int64_t n = apply(settings);
    setPreview(std::nullopt);
    setMessage("Ajustes importados (" + text::formatInteger(n) + " mudança(s)).", false);
    services_.log.log(logCategory, "ajustes importados: " + text::formatInteger(n) + " mudança(s)");
}

void SettingsBackupController::cancelImport() {
    setPreview(std::nullopt);
    setMessage("Importação cancelada. Nada foi alterado.", false);
}

// Applies each section that is present and returns how many differences the snapshot shows
// afterwards.
std::int64_t SettingsBackupController::apply(const BackupSettings& settings) {
    const BackupSettings before = currentSnapshot();

    if (settings.modules) {
        // An empty order leaves the current module order alone.
        if (!settings.modules->order.empty()) {
            registry_.applyOrder(std::vector<ModuleID>(settings.modules->order.begin(), settings.modules->order.end()));
        }
        // The registry skips Home, unknown modules and unchanged flags.
        for (const auto& [id, on] : settings.modules->enabled) registry_.setEnabled(on, ModuleID(id));
    }

    if (const auto& shell = settings.shell) {
        // All six shell fields change inside one update call.
        prefs_.update([&](ShellPreferences& p) {
            p.styleMode = shell->styleMode;
            p.openTrigger = shell->openTrigger;
            p.panelWidth = shell->panelWidth;
            p.panelHeight = shell->panelHeight;
            p.backgroundOpacity = shell->backgroundOpacity;
            p.hideInFullScreen = shell->hideInFullScreen;
        });
    }

    if (const auto& clipboard = settings.clipboard) {
        clipboard_.setItemLimitMB(clipboard->itemLimitMB);
        clipboard_.setPasteOnClick(clipboard->pasteOnClick);
        // Retention is set after these, because shortening it purges items at once; it is skipped
        // when unchanged.
        applyIgnoredApps(clipboard->ignoredApps);
        // Last: a shorter retention purges at once.
        if (clipboard->retentionDays != clipboard_.retentionDays())
            clipboard_.setRetentionDays(clipboard->retentionDays);
    }

    if (const auto& notes = settings.notes) {
        notes_.setMonospaced(notes->monospaced);
        // Only the two known sort values are applied; any other value leaves the order as it is.
        if (notes->sort == BackupNotes::modifiedNewestFirst) notes_.setSortOrder(NoteSortOrder::modifiedNewestFirst);
        if (notes->sort == BackupNotes::titleAscending) notes_.setSortOrder(NoteSortOrder::titleAscending);
    }

    if (const auto& meetings = settings.meetings) {
        // The alerts switch is a consent and does not travel.
        MeetingBarSettings next = tools_.meetings();
        next.showTextInMenuBar = meetings->showTextInMenuBar;
        next.lookaheadHours = meetings->lookaheadHours;
        next.titleMaxChars = meetings->titleMaxChars;
        next.leadMinutes = meetings->leadMinutes;
        tools_.setMeetings(next);
    }
    if (settings.caffeine) tools_.setCaffeine(*settings.caffeine);
    if (settings.pomodoro) tools_.setPomodoro(*settings.pomodoro);

    if (settings.shortcuts) {
        for (const BackupShortcut& entry : *settings.shortcuts) {
            if (!isBackupShortcutName(entry.name)) continue;
            std::optional<KeyCombo> combo;
            // With no key code, combo stays empty and the shortcut is recorded as cleared; missing
            // modifiers count as 0.
            if (entry.keyCode) {
                combo = BackupShortcutCodes::decode(*entry.keyCode, entry.modifiers.value_or(0));
                if (!combo) continue;  // no key on this desktop to grab
            }
            // An unchanged shortcut is neither recorded nor re-grabbed.
            if (HotKeyCatalog::current(services_.defaults, entry.name) == combo) continue;
            HotKeyCatalog::record(services_.defaults, entry.name, combo);
            // Re-grabbing is optional: without the service, the new combo is stored but not
            // grabbed here.
            if (services_.regrabShortcut) services_.regrabShortcut(entry.name);
        }
    }

    const BackupSettings after = currentSnapshot();
    return static_cast<std::int64_t>(SettingsBackupDiff::compute(before, after).size());
}

void SettingsBackupController::applyIgnoredApps(const std::vector<std::string>& list) {
    clipboard_.setIgnoredApps(list);
}

// Sets the text first, then the flag; each emits its signal only when its value changes.
void SettingsBackupController::setMessage(std::string text, bool isError) {
    setMessageText(std::move(text));
    if (messageIsError_ != isError) {
        messageIsError_ = isError;
        emit messageIsErrorChanged();
    }
}

void SettingsBackupController::setMessageText(std::string text) {
    if (message_ == text) return;
    message_ = std::move(text);
    emit messageChanged();
}

// Clearing an empty preview emits nothing, but any non-empty assignment emits, even when it
// matches the current preview.
void SettingsBackupController::setPreview(std::optional<Preview> preview) {
    if (!preview && !preview_) return;
    preview_ = std::move(preview);
    emit previewChanged();
}

}  // namespace kelo
