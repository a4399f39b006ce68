// The clipboard model's ways out: copying an entry back, using a row, the
// plain-text paste, and the drag-out's files and offers.
#include "Kelo/clipboard/ClipboardModel.hpp"

#include "core/clipboard/ClipboardStore.hpp"
#include "core/clipboard/ClipboardTestSupport.hpp"
#include "Kelo/clipboard/ClipboardDragProvider.hpp"
#include "Kelo/clipboard/ImageTools.hpp"
#include "Kelo/clipboard/testing/ClipboardModelTestSupport.hpp"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {
namespace {

using kelo::testing::at;
using kelo::testing::kMarch2025;

TEST_F(ClipboardModelTest, CopyBackMarksItsWriteMovesTheEntryUpAndFlashes) {
    start();
    copy("primeiro");
    copy("segundo");
    const ClipboardItem first = model_->items()[1];
    // copyBack() puts the older text on the pasteboard; runDue() then handles that change as the
    // model's own write, so it moves the entry to the top and raises copyCount to 2 instead of
    // adding an entry.
    ASSERT_TRUE(model_->copyBack(first));
    EXPECT_EQ(pasteboard_.text(), "primeiro");
    scheduler_.runDue();
    EXPECT_EQ(model_->items().size(), 2u) << "the write is not a new copy";
    EXPECT_EQ(model_->items()[0].id, first.id);
    EXPECT_EQ(model_->items()[0].copyCount, 2);
    EXPECT_TRUE(model_->isFlashingCopied(first.id));
    scheduler_.advance(0.5);
    // The second flash starts 0.5 s after the first; 0.6 s later it is still on, so the first
    // flash's timer does not end it.
    ASSERT_TRUE(model_->copyBack(model_->items()[1]));  // a second flash replaces the first
    scheduler_.advance(0.6);
    EXPECT_TRUE(model_->isFlashingCopied(model_->items()[0].id)) << "the older timer does not end the newer flash";
    // The model's own writes are not counted as ignored copies either.
    EXPECT_TRUE(model_->ignoredCounts().empty());

    // Files: written when some are left; all gone, a banner and nothing written.
    const std::string existing = home_.filePath("a.txt").toStdString();
    std::ofstream(existing) << "a";
    pasteboard_.copyFiles({"file://" + existing, "file:///nao/existe.txt"});
    scheduler_.runDue();
    ASSERT_NE(model_->items()[0].content.asFiles(), nullptr);
    ASSERT_TRUE(model_->copyBack(model_->items()[0]));
    EXPECT_EQ(pasteboard_.fileWrites.back(), (std::vector<std::string>{existing, "/nao/existe.txt"}));
    std::filesystem::remove(existing);
    now_ = now_ + std::chrono::seconds(6);  // past the existence answers' 5 s
    // Once the cached existence answers have expired and no file is left, copyBack() returns
    // false, shows the banner, and writes nothing.
    EXPECT_FALSE(model_->copyBack(model_->items()[0]));
    EXPECT_EQ(model_->banner(), "Arquivo não encontrado. Foi movido ou apagado.");

    // An image whose file is gone.
    offer({{"image/png", picture(20, 20)}});
    settle();
    // Without the blobs folder the image cannot be copied back, and the banner names that case.
    std::filesystem::remove_all(folder() / "blobs");
    EXPECT_FALSE(model_->copyBack(model_->items()[0]));
    EXPECT_EQ(model_->banner(), "A imagem não está mais no disco.");
}

TEST_F(ClipboardModelTest, UsingARowPastesWhenTrustedAndAsksOtherwise) {
    start();
    copy("colar isto");
    std::vector<std::string> calls;
    model_->requestCollapse = [&](const std::string& reason) { calls.push_back("collapse " + reason); };
    model_->requestOpenTab = [&] { calls.push_back("openTab"); };

    // With paste-on-click off, use() only copies: neither callback is called.
    model_->use(model_->items()[0], false);  // paste-on-click off: only copied
    EXPECT_TRUE(calls.empty());

    // With paste-on-click on, the panel collapses with the reason colar, and the paste is posted
    // after 0.2 s and by 0.25 s.
    model_->use(model_->items()[0], true);
    EXPECT_EQ(calls, std::vector<std::string>{"collapse colar"});
    scheduler_.advance(0.2);
    EXPECT_EQ(paster_.pastes, 0);
    scheduler_.advance(0.05);
    EXPECT_EQ(paster_.pastes, 1);

    // No keys can be made.
    paster_.canPost = false;
    // When keys cannot be posted, the banner asks the user to press Ctrl+V by the same 0.25 s
    // mark.
    model_->use(model_->items()[0], true);
    scheduler_.advance(0.25);
    EXPECT_EQ(model_->banner(), "Não consegui simular o Ctrl+V. Aperte Ctrl+V.");

    // Not allowed to post keys: the panel opens on the tab with the banner, worded by kind.
    trusted_ = false;
    calls.clear();
    model_->use(model_->items()[0], true);
    EXPECT_EQ(calls, (std::vector<std::string>{"collapse colar", "openTab"}));
    EXPECT_EQ(model_->banner(),
              "Copiei como texto simples. Aperte Ctrl+V para colar (para o Kelo colar sozinho, libere a "
              "Acessibilidade em Ajustes > Permissões).");
    // This banner lasts 10 s: it is still there at 9.9 s and gone at 10.0 s.
    scheduler_.advance(9.9);
    EXPECT_TRUE(model_->banner());
    scheduler_.advance(0.1);
    EXPECT_FALSE(model_->banner());
    // An image entry gets the shorter wording, without the plain-text phrase.
    offer({{"image/png", picture(20, 20)}});
    settle();
    model_->use(model_->items()[0], true);
    EXPECT_EQ(model_->banner(),
              "Copiei. Aperte Ctrl+V para colar (para o Kelo colar sozinho, libere a Acessibilidade em Ajustes > "
              "Permissões).");
}

TEST_F(ClipboardModelTest, PlainTextPasteNormalisesWaitsForTheKeysAndSaysWhenThereIsNothing) {
    std::vector<std::string> calls;
    start();
    model_->requestCollapse = [&](const std::string& reason) { calls.push_back("collapse " + reason); };
    model_->requestOpenTab = [&] { calls.push_back("openTab"); };

    // HTML plus a plain form with CRLF and a lone CR; the plain-text paste must leave only
    // text/plain on the clipboard, with each line ending turned into \n and the trailing space
    // kept.
    pasteboard_.offer({{"text/html", bytesFromString("<b>a</b>")}}, std::string("a\r\nb\rc "));
    scheduler_.runDue();
    const auto recorded = model_->items().size();
    // held simulates keys the user is still pressing: after 0.25 + 1.0 s there is still no paste,
    // and once they are let go the paste fires within 0.05 s, without any release being sent.
    paster_.held = true;
    model_->pastePlainTextFromCurrentPasteboard();
    EXPECT_EQ(pasteboard_.text(), "a\nb\nc ");
    EXPECT_EQ(pasteboard_.types(), std::vector<std::string>{"text/plain"});
    EXPECT_EQ(calls, std::vector<std::string>{"collapse colar texto simples"});
    scheduler_.advance(0.25 + 1.0);
    EXPECT_EQ(paster_.pastes, 0) << "the user's keys are still held";
    paster_.held = false;
    scheduler_.advance(0.05);
    EXPECT_EQ(paster_.pastes, 1);
    EXPECT_EQ(paster_.releases, 0);
    EXPECT_EQ(model_->items().size(), recorded) << "its own write is not recorded";

    // Keys held past 1.5 s are let go, then the paste goes.
    paster_.held = true;
    model_->pastePlainTextFromCurrentPasteboard();
    // At 0.25 + 1.5 + 0.1 s the held keys have been released once and the second paste has been
    // sent.
    scheduler_.advance(0.25 + 1.5 + 0.1);
    EXPECT_EQ(paster_.releases, 1);
    EXPECT_EQ(paster_.pastes, 2);

    // Copied files paste as their paths, one a line.
    pasteboard_.copyFiles({"file:///tmp/a", "file:///tmp/b%20c"});
    model_->pastePlainTextFromCurrentPasteboard();
    EXPECT_EQ(pasteboard_.text(), "/tmp/a\n/tmp/b c");

    // Nothing with a text form: the clipboard is left alone and the tab says so.
    calls.clear();
    const Bytes png = picture(10, 10);
    // Only a PNG is on the clipboard: the bytes stay as they were, the panel collapses and then
    // opens the tab, and the banner explains why.
    pasteboard_.offer({{"image/png", png}});
    model_->pastePlainTextFromCurrentPasteboard();
    EXPECT_EQ(pasteboard_.data("image/png"), png);
    EXPECT_EQ(calls, (std::vector<std::string>{"collapse colar texto simples", "openTab"}));
    EXPECT_EQ(model_->banner(), "Este item não tem versão em texto simples.");

    // Switched off, nothing at all.
    model_->deactivate();
    calls.clear();
    // Once deactivated, the plain-text paste does nothing and calls neither callback.
    model_->pastePlainTextFromCurrentPasteboard();
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace kelo

// MARK: drag-out

namespace kelo {
namespace {

// Reads the whole file as bytes; a missing file gives an empty string.
std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// symlink_status reports a link's own mode; masking keeps only the permission bits, so tests can
// compare exact owner bits.
std::filesystem::perms mode(const std::filesystem::path& path) {
    return std::filesystem::symlink_status(path).permissions() & std::filesystem::perms::mask;
}

std::string bytesOf(const QMimeData& data, const char* type) {
    return data.data(type).toStdString();
}

// Lists the root's direct entries in sorted order; the error_code form gives an empty list for a
// missing root instead of throwing.
std::vector<std::filesystem::path> dragFolders(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> out;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Builds a Date from lstat's modification time, seconds plus nanoseconds, so a link is not
// followed.
Date modified(const std::filesystem::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::seconds(info.st_mtim.tv_sec) +
                                                           std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

// Sets both access and modification time to when, split into whole seconds and the nanoseconds
// left (12.5 s gives 12 s and 500000000 ns), without following links; a failing ASSERT only ends
// this helper.
void age(const std::filesystem::path& path, Date when) {
    const auto since = when.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds.count());
    times[0].tv_nsec = times[1].tv_nsec =
        static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST_F(ClipboardModelTest, ATextDragOffersItsPrivateTxtAndTheTextAndReusesTheFile) {
    start();
    // The expected name shows the leading newlines dropped, only the first line used, : removed, /
    // turned into a space, and ? and trailing spaces dropped; the file itself keeps the full text.
    copy("\n\nRelatório: 2024/05 (final)?   \nsegunda linha");
    const ClipboardItem item = model_->items().front();
    auto data = model_->dragData(item);
    ASSERT_EQ(data->urls().size(), 1);
    const std::filesystem::path file = data->urls().front().toLocalFile().toStdString();
    EXPECT_EQ(file.filename(), "Relatório 2024 05 (final).txt");
    // Each drag file sits in its own folder one level below the drag root.
    EXPECT_EQ(file.parent_path().parent_path(), dragRoot());
    EXPECT_EQ(read(file), "\n\nRelatório: 2024/05 (final)?   \nsegunda linha");
    EXPECT_EQ(bytesOf(*data, "text/plain;charset=utf-8"), read(file));
    // Decrypted history lies only where the user alone can read it.
    using P = std::filesystem::perms;
    EXPECT_EQ(mode(file), P::owner_read | P::owner_write);
    EXPECT_EQ(mode(file.parent_path()), P::owner_all);
    EXPECT_EQ(mode(dragRoot()), P::owner_all);

    // Dragged again: the same file, its folder's age counted from now.
    age(file.parent_path(), now_ - std::chrono::seconds(800));
    auto again = model_->dragData(item);
    ASSERT_EQ(again->urls().size(), 1);
    EXPECT_EQ(again->urls().front().toLocalFile().toStdString(), file.string());
    EXPECT_EQ(modified(file.parent_path()), now_) << "refreshed";
    // Swept once old: the next drag writes a new folder.
    age(file.parent_path(), now_ - std::chrono::seconds(901));
    ClipboardDragFiles::cleanup(dragRoot(), now_);
    EXPECT_FALSE(std::filesystem::exists(file));
    auto third = model_->dragData(item);
    ASSERT_EQ(third->urls().size(), 1);
    EXPECT_NE(third->urls().front().toLocalFile().toStdString(), file.string());
    EXPECT_EQ(dragFolders(dragRoot()).size(), 1u);
}

// The cutoff is strict: a folder exactly 900 s old stays, one 900.001 s old goes.
TEST_F(ClipboardModelTest, TheSweepSparesAFolderExactly900SecondsOld) {
    std::filesystem::create_directories(dragRoot() / "a");
    std::filesystem::create_directories(dragRoot() / "b");
    const Date now = currentDate();
    age(dragRoot() / "a", now - std::chrono::seconds(900));
    age(dragRoot() / "b", now - std::chrono::milliseconds(900'001));
    ClipboardDragFiles::cleanup(dragRoot(), now);
    EXPECT_EQ(dragFolders(dragRoot()), std::vector<std::filesystem::path>{dragRoot() / "a"});
}

TEST_F(ClipboardModelTest, AnImageDragOffersItsPNGAndBadEntriesOfferNothing) {
    start();
    const Bytes png = picture(40, 30);
    offer({{"image/png", png}});
    const ClipboardItem image = model_->items().front();
    auto data = model_->dragData(image);
    ASSERT_EQ(data->urls().size(), 1);
    const std::filesystem::path file = data->urls().front().toLocalFile().toStdString();
    EXPECT_EQ(file.extension(), ".png");
    EXPECT_EQ(file.filename().string().rfind("Imagem do Kelo 2025-03-", 0), 0u) << file;
    EXPECT_EQ(read(file), std::string(png.begin(), png.end()));
    // A PNG offers only the file URL and its own bytes.
    EXPECT_EQ(data->formats(), (QStringList{"text/uri-list", "image/png"}));

    // A JPEG: its own bytes in the file and as image/jpeg; the PNG rendition,
    // offered too, is made when a target asks and is the same picture.
    const Bytes jpeg = picture(64, 48, "JPEG");
    // The JPEG is recorded as a capture; its drag offers the original JPEG bytes and a PNG made on
    // request, and a second request must return the same bytes.
    model_->recordCapture(ClipboardIngest::makeImage(jpeg), ClipboardOrigin::screenshot);
    settle();
    auto photo = model_->dragData(model_->items().front());
    EXPECT_EQ(photo->formats(), (QStringList{"text/uri-list", "image/jpeg", "image/png"}));
    ASSERT_EQ(photo->urls().size(), 1);
    EXPECT_EQ(read(photo->urls().front().toLocalFile().toStdString()), std::string(jpeg.begin(), jpeg.end()));
    const QByteArray rendition = photo->data("image/png");
    ASSERT_TRUE(rendition.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(rendition).size(), QSize(64, 48));
    EXPECT_EQ(photo->data("image/png"), rendition) << "made once";

    // Blank text, an image whose file no longer decrypts, files all gone: an empty drag, nothing written.
    const auto before = dragFolders(dragRoot());
    // Text that is only whitespace offers nothing.
    ClipboardItem blankItem = image;
    blankItem.content = ClipboardContent::text("   \n");
    EXPECT_TRUE(model_->dragData(blankItem)->formats().isEmpty());

    // broken is copied from the list before settle(); its blob is then overwritten with the header
    // followed by other bytes, so it can no longer be decrypted and the drag is empty.
    offer({{"image/png", picture(50, 20, "PNG", 9)}});
    ClipboardItem broken = model_->items().front();
    settle();
    const auto* descriptor = broken.content.asImage();
    ASSERT_TRUE(descriptor && descriptor->storedFileName);
    std::ofstream(folder() / "blobs" / *descriptor->storedFileName, std::ios::binary | std::ios::trunc)
        << "KLO1\x01lixo";
    EXPECT_TRUE(model_->dragData(broken)->formats().isEmpty());

    ClipboardItem gone = image;
    gone.id = UUID::random();
    // A file list where every path is missing offers nothing, and the drag root keeps the same
    // folders as before.
    gone.content = ClipboardContent::files({"/nao/existe/a.txt", "/nao/existe/b.txt"});
    EXPECT_TRUE(model_->dragData(gone)->formats().isEmpty());
    EXPECT_EQ(dragFolders(dragRoot()), before);

    // Files: the first that still exists, as it is (nothing written).
    const std::string second = home_.filePath("b.txt").toStdString();
    std::ofstream(second) << "b";
    // Only the first path that exists is offered, as a URL to the file itself; c.txt is never
    // created, and no drag folder is added.
    gone.content = ClipboardContent::files({"/nao/existe/a.txt", second, home_.filePath("c.txt").toStdString()});
    auto files = model_->dragData(gone);
    EXPECT_EQ(files->formats(), QStringList{"text/uri-list"});
    ASSERT_EQ(files->urls().size(), 1);
    EXPECT_EQ(files->urls().front().toLocalFile().toStdString(), second);
    EXPECT_EQ(dragFolders(dragRoot()), before);

    // Quit, and "Apagar tudo", leave no drag file behind.
    model_->removeDragFiles();
    EXPECT_TRUE(dragFolders(dragRoot()).empty());
    EXPECT_TRUE(std::filesystem::exists(dragRoot()));
    model_->dragData(image);
    EXPECT_EQ(dragFolders(dragRoot()).size(), 1u);
    model_->eraseEverythingAndKey();
    EXPECT_TRUE(dragFolders(dragRoot()).empty());
}

// The drag's offer for each plan, from bytes given straight to the provider.
TEST(ClipboardDragProviderTest, WhatEachPlanCarries) {
    QTemporaryDir dir;
    const std::filesystem::path root = std::filesystem::path(dir.path().toStdString()) / "app.kelo.drag";
    const Bytes jpeg = picture(16, 16, "JPEG");
    const Bytes png = picture(16, 16, "PNG");
    // Each case gives a plan, whether a temp file is written first, the raw and PNG bytes, the
    // expected formats, and the expected log line; an empty log is not checked.
    struct Case {
        const char* name;
        ClipboardDragPlan plan;
        bool withFile;
        std::optional<Bytes> raw;
        std::optional<Bytes> png;
        QStringList formats;
        std::string log;
    };
    const Case cases[] = {
        {"text",
         ClipboardDragPlan::makeText("abc", "abc.txt"),
         true,
         std::nullopt,
         std::nullopt,
         {"text/uri-list", "text/plain;charset=utf-8"},
         "drag início tipo=texto representações=text/uri-list(.txt),text/plain;charset=utf-8 "
         "providerTypes=text/uri-list,text/plain;charset=utf-8"},
        {"text, root refused",
         ClipboardDragPlan::makeText("abc", "abc.txt"),
         false,
         std::nullopt,
         std::nullopt,
         {"text/plain;charset=utf-8"},
         ""},
        {"jpeg",
         ClipboardDragPlan::makeImage(ClipboardDragImageFormat::jpeg, "x.jpg"),
         true,
         jpeg,
         png,
         {"text/uri-list", "image/jpeg", "image/png"},
         "drag início tipo=imagem representações=text/uri-list(.jpg),image/jpeg,image/png "
         "providerTypes=text/uri-list,image/jpeg,image/png"},
        {"png",
         ClipboardDragPlan::makeImage(ClipboardDragImageFormat::png, "x.png"),
         true,
         png,
         png,
         {"text/uri-list", "image/png"},
         ""},
        {"files",
         ClipboardDragPlan::makeFiles({"/a/b.txt", "/a/c.txt"}),
         false,
         std::nullopt,
         std::nullopt,
         {"text/uri-list"},
         "drag início tipo=arquivo representações=text/uri-list providerTypes=text/uri-list"},
    };
    for (const auto& c : cases) {
        std::optional<std::filesystem::path> file;
        // Without a written file the provider gets no path, as in the refused-root case, which
        // then offers only the text.
        if (c.withFile) file = ClipboardDragFiles::writeTemp(root, Bytes{'x'}, c.plan.fileName);
        ASSERT_EQ(file.has_value(), c.withFile) << c.name;
        const auto made = ClipboardDragProvider::make(c.plan, file, c.raw, c.png);
        EXPECT_EQ(made.data->formats(), c.formats) << c.name;
        if (!c.log.empty()) { EXPECT_EQ(ClipboardDrag::logLine(made.offer), c.log) << c.name; }
        // A files plan is expected to carry only the first path as its URL.
        if (c.plan.kind == ClipboardDragPlan::Kind::files) {
            EXPECT_EQ(made.data->urls(), QList<QUrl>{QUrl::fromLocalFile("/a/b.txt")});
        }
        // The JPEG bytes are offered as image/jpeg with their full size.
        if (c.plan.format == ClipboardDragImageFormat::jpeg && c.raw) {
            EXPECT_EQ(made.data->data("image/jpeg").size(), static_cast<qsizetype>(jpeg.size()));
        }
    }
}

TEST(ClipboardDragProviderTest, ARootThatIsALinkOrSomeoneElsesIsRefused) {
    QTemporaryDir dir;
    const std::filesystem::path base = dir.path().toStdString();
    std::filesystem::create_directories(base / "elsewhere");
    std::filesystem::create_symlink(base / "elsewhere", base / "link");
    // writeTemp refuses a root that is a symlink, a regular file, or a relative path, and writes
    // nothing through the link.
    EXPECT_FALSE(ClipboardDragFiles::writeTemp(base / "link", Bytes{'a'}, "a.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(base / "elsewhere"));
    std::ofstream(base / "file") << "x";
    EXPECT_FALSE(ClipboardDragFiles::writeTemp(base / "file", Bytes{'a'}, "a.txt"));
    EXPECT_FALSE(ClipboardDragFiles::writeTemp("relative/root", Bytes{'a'}, "a.txt"));
    if (::geteuid() == 0) {
        // Root can hand a folder to another user; nobody else can make one that is not theirs.
        std::filesystem::create_directories(base / "theirs");
        ASSERT_EQ(::chown((base / "theirs").c_str(), 4242, 4242), 0);
        EXPECT_FALSE(ClipboardDragFiles::writeTemp(base / "theirs", Bytes{'a'}, "a.txt"));
        EXPECT_TRUE(std::filesystem::is_empty(base / "theirs"));
    }
    // Ours but open to others (an older run, a hand-made folder): closed before use.
    std::filesystem::create_directories(base / "open");
    std::filesystem::permissions(base / "open", std::filesystem::perms::all);
    // A folder open to everyone is closed to owner-only permissions before use, and a name with
    // ../ is cut down to its last part so it stays inside the root.
    const auto file = ClipboardDragFiles::writeTemp(base / "open", Bytes{'a'}, "../../fora.txt");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->filename(), "fora.txt") << "names made from content cannot leave the root";
    EXPECT_EQ(mode(base / "open"), std::filesystem::perms::owner_all);
    // The model with a refused root still drags the text in memory.
}

}  // namespace
}  // namespace kelo
