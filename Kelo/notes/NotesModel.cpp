/*
 * Sits between the notes UI and NotesSession. Every user action takes a Snapshot, calls the
 * session, and then passes the resulting NotesEffects to `finish`. `finish` applies the save timer
 * and query effects, emits a signal for each part of the state that differs from the snapshot, and
 * shows banners and focus requests. Autosave and banner expiry go through the scheduler. Each
 * timer carries a token and a QPointer, so stale or orphaned callbacks do nothing. Folder, sort
 * and font preferences are read from and stored in Defaults.
 */
#include "Kelo/notes/NotesModel.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/notes/NotesLocation.hpp"
#include "core/notes/NotesMessages.hpp"
#include "core/notes/NotesPreferences.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/DesktopFiles.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>

namespace kelo {

namespace {

// The folder dialog: one folder, which may be made there and then.
std::optional<std::string> chooseFolderWithDialog(const std::string& startIn) {
    QFileDialog dialog(QApplication::activeWindow(), QString(), QString::fromStdString(startIn));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Usar esta pasta"));
    dialog.setWindowTitle(
        QStringLiteral("Escolha a pasta onde as notas (.md) ficam. Arquivos .md que já estão lá aparecem no módulo."));
    dialog.raise();
    dialog.activateWindow();
    // Cancelling, or accepting with no selection, yields no folder; otherwise the first selected
    // path is used.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdString();
}

}  // namespace

NotesModel::NotesModel(Defaults& defaults, Environment environment, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      env_(std::move(environment)),
      session_(resolvedFolder(NotesPreferences::folderChoice(defaults)), NotesPreferences::sortOrder(defaults),
               NotesSession::Environment{
                   env_.now ? env_.now : DateClock(currentDate),
                   [files = env_.files](const std::filesystem::path& file) {
                       // Without a files service, moving a note to the trash reports failure.
                       return files != nullptr && files->moveToTrash(file);
                   },
                   [log = env_.log](std::string_view category, std::string_view message) {
                       // The log is optional; messages are dropped when there is none.
                       if (log) log->log(category, message);
                   },
               }),
      monospaced_(NotesPreferences::monospaced(defaults)) {}

NotesModel::~NotesModel() = default;

NotesFolder NotesModel::resolvedFolder(const std::optional<std::string>& choice) const {
    const auto exists = env_.directoryExists ? env_.directoryExists : NotesLocation::isExistingDirectory;
    // When no directory check is injected, the real one is used; the default folder is `Notes`
    // under the data directory.
    return NotesLocation::resolve(choice, (env_.dataDirectory / "Notes").string(), env_.home, exists);
}

std::string NotesModel::folderDisplay() const {
    return NotesLocation::displayPath(folder().path, env_.home);
}

std::vector<std::size_t> NotesModel::filteredIndices() const {
    return NoteSearch::matchingIndices(notes(), query_, foldCache_);
}

NotesModel::Snapshot NotesModel::snapshot() const {
    return {session_.selectedFile(), session_.editorText(), session_.readOnlyReason(),
            session_.saveState(),    session_.folder(),     session_.isActive()};
}

void NotesModel::finish(const Snapshot& before, const NotesEffects& effects, bool listMayChange) {
    switch (effects.saveTimer) {
        case SaveTimerAction::keep:
            break;
        case SaveTimerAction::restart:
            scheduleSave();
            break;
        case SaveTimerAction::cancel:
            cancelSave();
            break;
    }
    // A cleared query goes through `setQuery`, so `queryChanged` fires only if there was a query.
    if (effects.clearQuery) setQuery({});
    if (before.folder != folder()) emit folderChanged();
    if (before.active != isActive()) emit activeChanged();
    if (listMayChange) emit notesChanged();
    // One signal covers the selected file, the read-only reason and the editor text, so views
    // reload the editor whenever any of them changes.
    if (before.selectedFile != selectedFile() || before.readOnlyReason != readOnlyReason() ||
        before.editorText != editorText()) {
        emit selectionChanged();
    }
    if (before.saveState != saveState()) emit saveStateChanged();
    if (effects.banner) showBanner(*effects.banner);
    if (effects.focusEditor) {
        ++focusRequest_;
        emit focusRequested();
    }
}

void NotesModel::scheduleSave() {
    savePending_ = true;
    // Each restart makes earlier pending callbacks stale. For example, edits at 0 s and 0.5 s give
    // tokens 1 and 2: the first callback sees 1 ≠ 2 and does nothing, so only one save happens,
    // one delay after the last edit.
    const unsigned long long token = ++saveToken_;
    QPointer<NotesModel> self(this);
    // The QPointer keeps a callback that fires after the model is destroyed from touching it.
    env_.scheduler->after(NotesSession::autosaveDelay, [self, token] {
        if (self) self->autosave(token);
    });
}

void NotesModel::cancelSave() {
    savePending_ = false;
    // Bumping the token also voids a callback that is already scheduled.
    ++saveToken_;
}

void NotesModel::autosave(unsigned long long token) {
    if (token != saveToken_ || !savePending_) return;
    savePending_ = false;
    const Snapshot before = snapshot();
    finish(before, session_.saveNow());
}

void NotesModel::showBanner(std::string text) {
    banner_ = std::move(text);
    // A newer banner gets a new token, so the older banner's timer cannot clear it early.
    const unsigned long long token = ++bannerToken_;
    emit bannerChanged();
    QPointer<NotesModel> self(this);
    env_.scheduler->after(NotesMessages::bannerSeconds, [self, token] {
        if (!self || token != self->bannerToken_ || !self->banner_) return;
        self->banner_.reset();
        emit self->bannerChanged();
    });
}

void NotesModel::activate() {
    const Snapshot before = snapshot();
    // The folder is resolved again from the stored choice, so a folder created or removed since
    // then is taken into account.
    session_.activate(resolvedFolder(NotesPreferences::folderChoice(defaults_)));
    finish(before, {});
}

void NotesModel::deactivate() {
    const Snapshot before = snapshot();
    finish(before, session_.deactivate());
}

void NotesModel::reload() {
    const Snapshot before = snapshot();
    session_.reload();
    finish(before, {});
}

void NotesModel::select(const std::string& fileName) {
    // Re-selecting the open note does nothing: no session call and no signals.
    if (selectedFile() == fileName) return;
    const Snapshot before = snapshot();
    finish(before, session_.select(fileName));
}

void NotesModel::editorTextChanged(const std::string& text) {
    const Snapshot before = snapshot();
    const NotesEffects effects = session_.editorTextChanged(text);
    // The editor already shows this text; only the save state moves.
    finish({before.selectedFile, editorText(), before.readOnlyReason, before.saveState, before.folder, before.active},
           effects, false);
}

void NotesModel::newNote() {
    const Snapshot before = snapshot();
    finish(before, session_.newNote());
}

void NotesModel::deleteSelected() {
    const Snapshot before = snapshot();
    finish(before, session_.deleteSelected());
}

void NotesModel::commitCurrent(bool rename) {
    const Snapshot before = snapshot();
    finish(before, session_.commitCurrent(rename));
}

void NotesModel::commitAtQuit() {
    // The pending autosave is cancelled before the quit commit, so it cannot fire afterwards.
    cancelSave();
    const Snapshot before = snapshot();
    session_.commitAtQuit(env_.dataDirectory, env_.timeZoneID);
    finish(before, {});
}

void NotesModel::setQuery(const std::string& query) {
    if (query == query_) return;
    query_ = query;
    emit queryChanged();
}

void NotesModel::setSortOrder(NoteSortOrder order) {
    // The choice is stored even when it matches the current order.
    NotesPreferences::storeSortOrder(defaults_, order);
    if (order == sortOrder()) return;
    session_.setSortOrder(order);
    emit sortOrderChanged();
    emit notesChanged();
}

void NotesModel::setMonospaced(bool monospaced) {
    NotesPreferences::storeMonospaced(defaults_, monospaced);
    if (monospaced == monospaced_) return;
    monospaced_ = monospaced;
    emit monospacedChanged();
}

void NotesModel::setFolder(const std::optional<std::string>& path) {
    const Snapshot before = snapshot();
    const NotesEffects effects = session_.setFolder(resolvedFolder(path));
    // The old folder's note could not be saved: it stays open there, and so does the choice.
    if (!effects.stopped) NotesPreferences::storeFolderChoice(defaults_, path);
    finish(before, effects);
}

void NotesModel::chooseFolderWithPanel() {
    const std::optional<std::string> chosen =
        env_.chooseFolder ? env_.chooseFolder() : chooseFolderWithDialog(folder().path);
    if (chosen) setFolder(*chosen);
}

void NotesModel::openFolderInFinder() {
    // The folder may not exist yet, so it is created first; if that fails, the user sees a banner
    // instead of the folder opening.
    if (!session_.repository().ensureDirectory()) {
        showBanner(std::string(NotesMessages::folderCreateFailed));
        return;
    }
    if (env_.files) env_.files->openFolder(folder().path);
}

void NotesModel::revealSelectedInFinder() {
    // Does nothing when no note is selected or there is no files service.
    if (const auto file = session_.selectedFilePath(); file && env_.files) env_.files->revealFile(*file);
}

std::string NotesModel::diagnosticSummary() const {
    return session_.diagnosticSummary(monospaced_);
}

}  // namespace kelo
