// The Clipboard tab offscreen: its content and footer cases, the clear
// confirmation, the kind menu, the rows in their states, lazily made rows,
// the eyedropper's flow and the capsule; each state is saved as a picture
// under build/artifacts/clipboard/.
#include "Kelo/clipboard/ClipboardTabView.hpp"

#include "core/clipboard/ClipboardTestSupport.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardModule.hpp"
#include "Kelo/clipboard/ClipboardRowView.hpp"
#include "Kelo/clipboard/ClipboardStyle.hpp"
#include "Kelo/clipboard/ColorSampleHUD.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloLinesLabel.hpp"
#include "Kelo/kit/KeloOverflowScroll.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/kit/SymbolView.hpp"
#include "Kelo/kit/testing/PanelStandIn.hpp"
#include "Kelo/platform/ColorPicking.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/platform/testing/FakePlainTextPaster.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace kelo {
namespace {

using kelo::testing::at;
using kelo::testing::kMarch2025;

// Builds a PNG checkerboard of 8-pixel squares that alternate between the given colour and a shade
// made darker by 140, and returns the encoded bytes. The row test offers 64 by 40 of it on the
// fake pasteboard and then looks for "64×40" in the row's meta text.
Bytes tabPicture(int width, int height, QColor color = QColor(230, 120, 40)) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // The square's parity picks the shade. At (9, 0) it is 9/8 + 0/8 = 1, which is odd, so the
        // pixel gets the colour. At (0, 0) it is 0, which is even, so the pixel gets the darker
        // shade.
        for (int x = 0; x < width; ++x) image.setPixelColor(x, y, (x / 8 + y / 8) % 2 ? color : color.darker(140));
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Encoding into a QBuffer keeps the picture in memory. The QByteArray's range is then copied
    // into Bytes.
    image.save(&buffer, "PNG");
    return Bytes(out.begin(), out.end());
}

// A colour picker that answers when told.
class FakeColorPicker final : public ColorPicking {
public:
    // Only counts the request and keeps the callback. Nothing reaches the model until answer runs,
    // so a test can look at the state between a pick starting and its colour arriving.
    void pick(Done done) override {
        ++picks;
        pending = std::move(done);
    }
    // Moves the callback out and clears pending before calling it. A callback that starts a new
    // pick therefore stores a fresh one that is not wiped, and answering with nothing pending does
    // nothing. Passing nullopt plays a cancelled pick.
    void answer(std::optional<ColorComponents> color) {
        auto done = std::move(pending);
        pending = nullptr;
        if (done) done(color);
    }
    // Counts the pickers the model really opened. The eyedropper test uses it to show that several
    // presses open only one.
    int picks = 0;
    Done pending;
};

class ClipboardTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Theme icons stay off while a test runs, so the symbols drawn do not depend on the
        // desktop's icon theme. TearDown turns the static setting back on.
        SymbolImage::setUseThemeIcons(false);
        surface_ = host_.surface();
        layout_ = host_.column();
    }
    void TearDown() override { SymbolImage::setUseThemeIcons(true); }

    // The recording and paused settings are written before the model is built, and the model is
    // activated before the module makes the tab, so the tab's first state already reflects them.
    ClipboardModel& start(bool recording = true) {
        defaults_.set(ClipboardSettings::recordingKey, recording);
        defaults_.set(ClipboardSettings::pausedKey, false);
        ClipboardModel::Environment env;
        env.scheduler = &scheduler_;
        env.main = &main_;
        env.pasteboard = &pasteboard_;
        // Time comes from the fixture's now_. Adding to now_ moves the model's clock, as the
        // missing-file and flash checks do.
        env.now = [this] { return now_; };
        env.directory = std::filesystem::path(home_.path().toStdString()) / "Clipboard";
        env.keyStore = keys_;
        // Every capture reports the same frontmost application, so the app part of each row's meta
        // text is fixed.
        env.frontmostApplication = [] { return ClipboardSource{"org.gnome.TextEditor", "Editor de Texto"}; };
        env.mayPostKeys = [] { return true; };
        env.paster = &paster_;
        // The video reader ignores its arguments and always answers 83 seconds and 5,242,880
        // bytes. The row test expects these as "5,0 MB · 1:23": 5,242,880 is 5 × 1024 × 1024, and
        // 83 s is 1 min 23 s.
        env.readVideo = [](const std::string&, std::int64_t) {
            return VideoThumbnailOutput{std::nullopt, 83.0, 5'242'880, std::nullopt};
        };
        env.log = &log_;
        env.timeZoneID = "UTC";
        env.capture.home = home_.path().toStdString();
        env.capture.desktopFolder = home_.path().toStdString();
        env.dragDirectory = std::filesystem::path(home_.path().toStdString()) / "runtime" / "app.kelo.drag";
        // The model and the fixture share one picker, so the test can answer for the picker the
        // model opened.
        env.colorPicker = picker_;
        // Keeps only the code that went to the sample capsule, so a test can check whether one was
        // shown and which one.
        env.showColorSample = [this](const std::string& code, const ColorComponents&) { samples_.push_back(code); };
        model_ = std::make_unique<ClipboardModel>(defaults_, std::move(env));
        model_->activate();
        module_ = std::make_unique<ClipboardModule>(*model_);
        module_->onOpenSettings = [this] { ++settingsOpened_; };
        // makeTabView returns a plain widget pointer. The cast relies on the module making a
        // ClipboardTabView.
        tab_ = static_cast<ClipboardTabView*>(module_->makeTabView(surface_));
        layout_->addWidget(tab_);
        return *model_;
    }

    // Waits until the host window is exposed, because the isVisible checks and grab need a shown
    // window.
    void show(int height = 300) {
        host_.resize(620, height);
        host_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
    }

    // Plays another program copying text. runDue runs the model's due pasteboard check, so the
    // entry is recorded before the helper returns.
    void copy(const std::string& text) {
        pasteboard_.copyFromOtherProgram(text);
        scheduler_.runDue();
    }
    void copyFiles(const std::vector<std::string>& paths) {
        std::vector<std::string> uris;
        for (const auto& p : paths) uris.push_back("file://" + p);
        pasteboard_.copyFiles(uris);
        scheduler_.runDue();
    }
    // Each round drains the IO queue and then the main executor. Results posted from IO to main
    // can queue more IO, and three rounds follow such a chain three steps deep. Qt events are
    // processed last so the widgets catch up.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            model_->ioQueue().sync([] {});
            main_.runPending();
        }
        QApplication::processEvents();
    }

    // Saves a grab of the given widget, or of the whole host, into the artifacts directory set at
    // build time. The directory is created first, and a failed save only fails an expectation.
    void savePNG(const QString& name, QWidget* widget = nullptr) {
        QApplication::processEvents();
        const QString dir = QStringLiteral(KELO_CLIPBOARD_ARTIFACTS_DIR);
        QDir().mkpath(dir);
        const QString path = dir + "/" + name + ".png";
        EXPECT_TRUE((widget ? widget : &host_)->grab().save(path)) << path.toStdString();
    }

    // at throws when the index is past the rows made so far, which can happen because rows are
    // made lazily.
    ClipboardRowView* row(std::size_t index) const { return tab_->rows().at(index); }
    std::string footer() const { return tab_->footerLabel()->text().toStdString(); }

    QTemporaryDir home_;
    MemoryDefaults defaults_;
    ManualScheduler scheduler_;
    ManualMainExecutor main_;
    FakePasteboard pasteboard_;
    FakePlainTextPaster paster_;
    Date now_ = at(kMarch2025);
    // The log stamps its lines with the same now_ clock as the model.
    DiagnosticsLog log_{200, 30, [this] { return now_; }};
    std::shared_ptr<FakeColorPicker> picker_ = std::make_shared<FakeColorPicker>();
    std::vector<std::string> samples_;
    int settingsOpened_ = 0;
    std::shared_ptr<MemoryClipboardKeyStore> keys_ = std::make_shared<MemoryClipboardKeyStore>();
    std::unique_ptr<ClipboardModel> model_;
    std::unique_ptr<ClipboardModule> module_;
    testing::PanelStandIn host_{QMargins(14, 10, 14, 10)};
    KeloSurface* surface_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    ClipboardTabView* tab_ = nullptr;
    Bytes offer_;
};

// Each case rebuilds the model and tab from nothing and may add two entries. It then sets
// recording, pause and query, and checks which content shows, the empty state's title, the footer
// text, the footer action and the dot.
TEST_F(ClipboardTabTest, ContentAndFooterCases) {
    struct Case {
        const char* name;
        bool recording;
        bool paused;
        bool entries;
        std::string query;
        ClipboardTabContent content;
        const char* emptyTitle;
        std::string footer;
        bool footerAction;
    };
    const std::string counts0 = "0 itens, 0 fixados, guardados por 7 dias (fixados não expiram)";
    const std::string counts2 = "2 itens, 0 fixados, guardados por 7 dias (fixados não expiram)";
    // With entries, the list shows even when recording is off or paused, and only the footer says
    // so. With no entries, the empty state names the reason. A query only yields "Nada encontrado"
    // when there is something to search.
    const Case cases[] = {
        {"off, empty", false, false, false, "", ClipboardTabContent::recordingOff, "Histórico desligado", counts0,
         false},
        {"off, entries", false, false, true, "", ClipboardTabContent::list, nullptr, "Gravação desligada", true},
        {"paused, empty", true, true, false, "", ClipboardTabContent::paused, "Histórico pausado",
         "Pausado (Ajustes do Clipboard)", false},
        {"paused, entries", true, true, true, "", ClipboardTabContent::list, nullptr, "Pausado (Ajustes do Clipboard)",
         false},
        {"nothing copied", true, false, false, "", ClipboardTabContent::nothingCopied, "Nada copiado ainda", counts0,
         false},
        {"nothing found", true, false, true, "zzz", ClipboardTabContent::nothingFound, "Nada encontrado", counts2,
         false},
        {"list", true, false, true, "", ClipboardTabContent::list, nullptr, counts2, false},
    };
    for (const auto& c : cases) {
        // The module goes before the model, since the module was built on a reference to it. tab_
        // is cleared so nothing uses the old view.
        tab_ = nullptr;
        module_.reset();
        model_.reset();
        start(true);
        show();
        if (c.entries) {
            copy("primeiro");
            copy("https://kelo.app/ajuda");
        }
        // Entries are copied while recording is on, and recording and pause are set afterward.
        // That is how "off, entries" ends up with a history but recording off.
        model_->setRecordingEnabled(c.recording);
        model_->setPaused(c.paused);
        model_->setQuery(c.query);
        QApplication::processEvents();
        EXPECT_EQ(tab_->content(), c.content) << c.name;
        if (c.emptyTitle) {
            ASSERT_NE(tab_->emptyState(), nullptr) << c.name;
            EXPECT_EQ(tab_->emptyState()->titleLabel()->text().toStdString(), c.emptyTitle) << c.name;
            EXPECT_FALSE(tab_->list()->isVisible()) << c.name;
        } else {
            EXPECT_EQ(tab_->emptyState(), nullptr) << c.name;
            EXPECT_EQ(tab_->rows().size(), 2u) << c.name;
        }
        EXPECT_EQ(footer(), c.footer) << c.name;
        EXPECT_EQ(tab_->footerAction()->isVisible(), c.footerAction) << c.name;
        // The dot shows only when the footer reports a state, not when it gives the counts.
        EXPECT_EQ(tab_->footerDot()->isVisible(), c.footer != counts0 && c.footer != counts2) << c.name;
        if (c.content == ClipboardTabContent::recordingOff) {
            ASSERT_NE(tab_->emptyState()->actionButton(), nullptr);
            EXPECT_NE(tab_->emptyState()->detailLabel()->text().indexOf("só neste computador"), -1);
            savePNG("tab-off-empty");
        }
        if (c.content == ClipboardTabContent::paused) savePNG("tab-paused");
        if (c.content == ClipboardTabContent::nothingCopied) {
            EXPECT_EQ(tab_->emptyState()->detailLabel()->text(), "Copie algo (Ctrl+C) e vai aparecer aqui.");
            savePNG("tab-nothing-copied");
        }
        if (c.content == ClipboardTabContent::nothingFound) savePNG("tab-nothing-found");
        // Only this case expects a footer action.
        if (std::string(c.name) == "off, entries") {
            // "Ativar" turns recording back on.
            QTest::mouseClick(tab_->footerAction(), Qt::LeftButton);
            EXPECT_TRUE(model_->recordingEnabled());
        }
        // Hiding the host lets the next case's show wait for a fresh expose.
        host_.hide();
    }
}

TEST_F(ClipboardTabTest, SearchKindMenuAndMoreMenu) {
    start();
    show();
    copy("maçã");
    copy("https://kelo.app");
    // "MACA" finds "maçã", so the model's search ignores case and accents, and only one row is
    // left.
    QTest::keyClicks(tab_->searchField(), "MACA");
    EXPECT_EQ(model_->query(), "MACA");
    EXPECT_TRUE(tab_->clearSearchButton()->isVisible());
    ASSERT_EQ(tab_->rows().size(), 1u);
    QTest::mouseClick(tab_->clearSearchButton(), Qt::LeftButton);
    EXPECT_EQ(model_->query(), "");
    EXPECT_TRUE(tab_->searchField()->text().isEmpty());
    EXPECT_FALSE(tab_->clearSearchButton()->isVisible());

    // The kind menu: one item per filter; its face and tooltip follow the filter.
    const auto actions = tab_->kindMenu()->actions();
    // There are six filter entries: index 0 is "Tudo" and index 3 is "Links", which maps to the
    // url filter.
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions[0]->text(), "Tudo");
    EXPECT_EQ(actions[3]->text(), "Links");
    EXPECT_EQ(tab_->kindButton()->toolTip(), "Filtro: Tudo");
    EXPECT_EQ(tab_->kindButton()->accessibleName(), "Filtro: Tudo");
    actions[3]->trigger();
    EXPECT_EQ(model_->kindFilter(), ClipboardKindFilter::url);
    EXPECT_EQ(tab_->kindButton()->toolTip(), "Filtro: Links");
    ASSERT_EQ(tab_->rows().size(), 1u);
    EXPECT_EQ(row(0)->previewLabel()->text(), "https://kelo.app");
    savePNG("tab-filtered");
    // Setting the filter back to "Tudo" leaves the model unfiltered for the checks that follow.
    actions[0]->trigger();

    // The more menu: plain-text paste, a divider, "Limpar tudo…", settings.
    const auto more = tab_->moreMenu()->actions();
    // Index 2 is "Limpar tudo…" and index 3 opens settings through the module's callback.
    ASSERT_EQ(more.size(), 4);
    EXPECT_EQ(more[0]->text(), "Colar o que está no clipboard como texto simples");
    EXPECT_TRUE(more[1]->isSeparator());
    more[3]->trigger();
    EXPECT_EQ(settingsOpened_, 1);
    more[2]->trigger();
    EXPECT_TRUE(tab_->confirmingClear());
    // Choosing "Limpar tudo…" again while confirming keeps the confirmation on rather than
    // toggling it off.
    more[2]->trigger();
    EXPECT_TRUE(tab_->confirmingClear()) << "chosen again, it stays";
    EXPECT_EQ(tab_->colorPickerButton()->toolTip(), "Capturar cor");
}

TEST_F(ClipboardTabTest, TheClearConfirmationCountsAndClears) {
    start();
    show(340);
    for (const char* text : {"um", "dois", "três", "quatro", "cinco"}) copy(text);
    // With two of the five pinned, the card's default erases 3 of 5, and the box offers the 2
    // pinned.
    model_->togglePin(model_->items()[1].id);
    model_->togglePin(model_->items()[3].id);
    tab_->setConfirmingClear(true);
    QApplication::processEvents();
    ClipboardClearConfirmView* card = tab_->clearConfirmation();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->titleLabel()->text(), "Limpar o histórico?");
    EXPECT_EQ(card->messageLabel()->text(), "Vou apagar 3 de 5 itens. Não dá para desfazer.");
    ASSERT_NE(card->includePinnedBox(), nullptr);
    EXPECT_EQ(card->includePinnedBox()->text(), "Incluir os 2 fixados");
    savePNG("tab-clear-confirmation");
    // Ticking the box counts the pinned too, so the message becomes 5 of 5.
    card->includePinnedBox()->click();
    EXPECT_EQ(card->messageLabel()->text(), "Vou apagar 5 de 5 itens. Não dá para desfazer.");

    // "Cancelar" touches nothing; shown anew, the box starts unticked.
    QTest::mouseClick(card->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(tab_->confirmingClear());
    EXPECT_EQ(model_->items().size(), 5u);
    // Shown again, the card is built anew, and includePinned starts false.
    tab_->setConfirmingClear(true);
    card = tab_->clearConfirmation();
    EXPECT_FALSE(card->includePinned());
    // With the box unticked, "Apagar" removes the three unpinned entries and closes the card.
    QTest::mouseClick(card->eraseButton(), Qt::LeftButton);
    EXPECT_FALSE(tab_->confirmingClear());
    EXPECT_EQ(model_->items().size(), 2u) << "the pinned stay";

    // Without pinned entries there is no box and both numbers are the size.
    const UUID first = model_->items()[0].id;
    const UUID second = model_->items()[1].id;
    model_->togglePin(first);
    model_->togglePin(second);
    tab_->setConfirmingClear(true);
    EXPECT_EQ(tab_->clearConfirmation()->includePinnedBox(), nullptr);
    EXPECT_EQ(tab_->clearConfirmation()->messageLabel()->text(), "Vou apagar 2 de 2 itens. Não dá para desfazer.");
}

// Makes nine rows, one for each kind: a missing file, a video, a document, an image, a colour, a
// link, a long text, a repeated text and a plain one.
TEST_F(ClipboardTabTest, RowsInTheirStates) {
    start();
    show(560);
    const std::string home = home_.path().toStdString();
    const std::string file = home + "/Relatório.pdf";
    const std::string video = home + "/Férias.mp4";
    const std::string gone = home + "/apagado.txt";
    for (const auto& path : {file, video, gone}) std::ofstream(path) << "x";
    // The file is copied while it exists and deleted right after, so its entry points at nothing.
    copyFiles({gone});
    std::filesystem::remove(gone);
    copyFiles({video});
    // Settling after the video lets its size and duration come back before the next copies.
    settle();
    copyFiles({file});
    offer_ = tabPicture(64, 40);
    // The image enters as PNG data, and runDue records it like a copy from another program.
    pasteboard_.offer({{"image/png", offer_}});
    scheduler_.runDue();
    copy("#FF8000");
    copy("https://kelo.app/ajuda");
    copy("Uma frase bem longa copiada de um documento qualquer, que não cabe numa linha só do painel e por "
         "isso continua na segunda linha, cortada no fim com reticências quando passa disso tudo.");
    // "três vezes" is copied three times with "outra" in between, and it still gives a single row.
    // That is why there are nine rows and not eleven.
    copy("três vezes");
    copy("outra");
    copy("três vezes");
    copy("três vezes");
    settle();
    now_ += std::chrono::seconds(6);  // the vanished file's existence answer is asked again
    for (auto* r : tab_->rows()) r->refresh();
    settle();
    ASSERT_EQ(tab_->rows().size(), 9u);

    // Returns the first made row whose preview begins with the given text, or null.
    const auto find = [&](const std::string& preview) -> ClipboardRowView* {
        for (auto* r : tab_->rows()) {
            if (r->previewLabel()->text().toStdString().find(preview) == 0) return r;
        }
        return nullptr;
    };
    ClipboardRowView* colour = find("#FF8000");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->leadingView()->leading().kind, ClipboardRowLeading::Kind::swatch);
    EXPECT_EQ(find("https://kelo.app/ajuda")->leadingView()->leading().symbol, "link");
    ClipboardRowView* thrice = find("três vezes");
    EXPECT_TRUE(thrice->metaText().endsWith(" · 3×")) << thrice->metaText().toStdString();
    ClipboardRowView* image = find("Imagem");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->leadingView()->leading().kind, ClipboardRowLeading::Kind::thumbnail);
    EXPECT_NE(image->metaText().indexOf("64×40"), -1) << image->metaText().toStdString();
    ClipboardRowView* movie = find("Férias.mp4");
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->leadingView()->leading().symbol, "film");
    EXPECT_NE(movie->metaText().indexOf("5,0 MB · 1:23"), -1) << movie->metaText().toStdString();
    EXPECT_EQ(find("Relatório.pdf")->leadingView()->leading().symbol, "doc");

    ClipboardRowView* missing = find("apagado.txt");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->allMissing());
    // A row whose files are all missing is drawn at half opacity. Its menu disables "Copiar" and
    // "Colar" but keeps "Fixar" and "Apagar".
    EXPECT_DOUBLE_EQ(missing->rowOpacity(), 0.5);
    EXPECT_NE(missing->metaText().indexOf("arquivo não encontrado"), -1);
    // The caller owns the menu that makeContextMenu returns, so unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(missing->makeContextMenu());
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), "Copiar");
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(actions[1]->text(), "Colar");
    EXPECT_FALSE(actions[1]->isEnabled());
    EXPECT_EQ(actions[2]->text(), "Fixar");
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_EQ(actions[4]->text(), "Apagar");
    // The long preview: two lines, the second cut.
    ClipboardRowView* longRow = find("Uma frase");
    EXPECT_EQ(longRow->previewLabel()->shownLines().size(), 2);
    // The second shown line ends in U+2026, the horizontal ellipsis.
    EXPECT_TRUE(longRow->previewLabel()->shownLines().back().endsWith(QChar(0x2026)));
    savePNG("tab-list");

    // Hover shows pin and delete; a pin stays orange after the pointer leaves.
    thrice->setHovering(true);
    EXPECT_TRUE(thrice->pinButton()->isVisible());
    EXPECT_TRUE(thrice->deleteButton()->isVisible());
    EXPECT_EQ(thrice->pinButton()->toolTip(), "Fixar (não expira)");
    savePNG("tab-hover");
    // After the click the row is looked up again by its preview, so the checks read the row shown
    // now.
    QTest::mouseClick(thrice->pinButton(), Qt::LeftButton);
    thrice = find("três vezes");
    thrice->setHovering(false);
    EXPECT_TRUE(thrice->pinButton()->isVisible());
    EXPECT_FALSE(thrice->deleteButton()->isVisible());
    EXPECT_EQ(thrice->pinButton()->symbol(), "pin.fill");
    EXPECT_EQ(thrice->pinButton()->symbolColor(), KeloColor::orange());
    EXPECT_EQ(thrice->pinButton()->toolTip(), "Desafixar");
    savePNG("tab-pinned");

    // A click copies the entry back and flashes it (at once under Reduce Motion).
    ClipboardRowView* link = find("https://kelo.app/ajuda");
    // The click lands inside the row's body, and the entry is copied back onto the pasteboard.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(120, 10));
    EXPECT_EQ(pasteboard_.text(), "https://kelo.app/ajuda");
    link = find("https://kelo.app/ajuda");
    EXPECT_TRUE(link->leadingView()->showsCopied());
    EXPECT_DOUBLE_EQ(link->leadingView()->flashOpacity(), 1.0);
    savePNG("tab-copied-flash");
    // Both the clock and the scheduler move forward before the check that the copied mark is gone.
    now_ += std::chrono::seconds(2);
    scheduler_.advance(1.0);
    EXPECT_FALSE(find("https://kelo.app/ajuda")->leadingView()->showsCopied());

    // The delete button removes the entry.
    ClipboardRowView* other = find("outra");
    other->setHovering(true);
    // The row is hovered first so its delete button is visible.
    QTest::mouseClick(other->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(find("outra"), nullptr);

    // A banner shows above the list and goes when the model clears it.
    EXPECT_FALSE(tab_->bannerBox()->isVisible());
    // Copies back the entry for the deleted file: a file entry without video info whose first path
    // ends in "apagado.txt". Since the file is gone, the model shows the banner.
    model_->copyBack(*std::find_if(model_->items().begin(), model_->items().end(), [](const ClipboardItem& i) {
        return i.content.asFiles() && i.videoInfo == std::nullopt &&
               i.content.asFiles()->front().ends_with("apagado.txt");
    }));
    EXPECT_TRUE(tab_->bannerBox()->isVisible());
    EXPECT_EQ(tab_->bannerLabel()->text(), "Arquivo não encontrado. Foi movido ou apagado.");
    savePNG("tab-banner");
    // Five seconds on the scheduler are enough for the banner to leave.
    scheduler_.advance(5);
    EXPECT_FALSE(tab_->bannerBox()->isVisible());
}

// While the history does not reach the disk the usual way, the tab says so
// above everything else, for as long as it lasts.
TEST_F(ClipboardTabTest, TheStorageLineSaysWhereTheHistoryIs) {
    // With the keyring locked, the history has to stay in memory, and the storage line should say
    // so once there is something to keep.
    keys_->state = MemoryClipboardKeyStore::State::locked;
    start();
    show();
    settle();
    EXPECT_FALSE(tab_->bannerBox()->isVisible());  // nothing to keep yet: the keyring was not asked
    copy("só na memória");
    settle();
    ASSERT_TRUE(tab_->bannerBox()->isVisible());
    EXPECT_TRUE(tab_->storageBannerLabel()->isVisible());
    EXPECT_FALSE(tab_->bannerLabel()->isVisible());
    EXPECT_EQ(tab_->storageBannerLabel()->text().toStdString(),
              "Histórico SÓ na memória (chaveiro (Secret Service) recusou: bloqueado): nada vai para o disco e ele "
              "some quando o Kelo fechar.");
    savePNG("tab-storage-memory-only");
    // A passing banner shows under it; the line stays when that one goes.
    model_->showBanner("Arquivo não encontrado. Foi movido ou apagado.", 4);
    QApplication::processEvents();
    EXPECT_TRUE(tab_->bannerLabel()->isVisible());
    scheduler_.advance(5);
    QApplication::processEvents();
    EXPECT_TRUE(tab_->bannerBox()->isVisible());
    EXPECT_FALSE(tab_->bannerLabel()->isVisible());

    // The old history could not be opened: where it went.
    model_->deactivate();
    std::filesystem::create_directories(std::filesystem::path(home_.path().toStdString()) / "Clipboard");
    std::ofstream(std::filesystem::path(home_.path().toStdString()) / "Clipboard" / "history.enc") << "KLO1 lixo";
    keys_->state = MemoryClipboardKeyStore::State::open;
    model_->activate();
    settle();
    ASSERT_TRUE(tab_->storageBannerLabel()->isVisible());
    EXPECT_TRUE(tab_->storageBannerLabel()->text().startsWith("Histórico anterior ilegível (cofre: "));
    EXPECT_TRUE(tab_->storageBannerLabel()->text().contains("/Clipboard/history.enc.unreadable-"));
    savePNG("tab-storage-set-aside");
}

// Rows are built straight from hand-made items, without going through the model's history.
TEST_F(ClipboardTabTest, HandMadeEntriesSizesOriginsAndTheDragPreview) {
    start();
    show();
    // An image that is 0 by 0 and has no thumbnail gets the "photo" symbol and no size part. The
    // screenshot origin shows as "print · ".
    ClipboardItem image(
        UUID::random(),
        ClipboardContent::image(ImageDescriptor{"0123456789abcdef", 0, 0, 10, std::nullopt, std::nullopt}), now_,
        std::nullopt, std::nullopt, false, ClipboardOrigin::screenshot);
    ClipboardRowView empty(*model_, image);
    EXPECT_EQ(empty.leadingView()->leading().symbol, "photo") << "no thumbnail: the symbol";
    EXPECT_TRUE(empty.metaText().startsWith("print · ")) << empty.metaText().toStdString();
    EXPECT_EQ(empty.metaText().indexOf(QChar(0x00D7)), -1) << "0×0: no size part";
    // A five-minute-old text with no source app, copied once, has only its age as meta text.
    ClipboardItem text(UUID::random(), ClipboardContent::text("abc"), now_ - std::chrono::minutes(5), std::nullopt,
                       std::nullopt, false, ClipboardOrigin::copy);
    ClipboardRowView plain(*model_, text);
    EXPECT_FALSE(plain.metaText().contains(QStringLiteral(" · "))) << "no app, copied once: the age alone";
    // Dividing by the device pixel ratio checks the preview's logical size, at most 220 wide and
    // exactly 32 high, on any screen scale.
    const QPixmap preview = plain.dragPreview();
    EXPECT_LE(preview.width() / preview.devicePixelRatio(), 220);
    EXPECT_EQ(preview.height() / preview.devicePixelRatio(), 32);
}

// After 200 copies, only rowBatch rows exist at first.
TEST_F(ClipboardTabTest, RowsAreMadeAsTheListScrollsTowardThem) {
    start();
    for (int i = 0; i < 200; ++i) copy("linha " + std::to_string(i));
    show(320);
    EXPECT_EQ(tab_->visibleCount(), 200u);
    EXPECT_EQ(tab_->rows().size(), static_cast<std::size_t>(ClipboardTabView::rowBatch));
    QScrollBar* bar = tab_->list()->verticalScrollBar();
    // Each jump to the bottom nears the last made row and adds a batch. Going from 24 to 200 rows
    // takes 8 more batches, and the 40 steps give room for that.
    for (int step = 0; step < 40 && tab_->rows().size() < 200; ++step) {
        bar->setValue(bar->maximum());
        QApplication::processEvents();
    }
    EXPECT_EQ(tab_->rows().size(), 200u);
    // A new copy goes to the top without remaking the others.
    ClipboardRowView* before = tab_->rows().at(10);
    copy("nova");
    EXPECT_EQ(row(0)->previewLabel()->text(), "nova");
    EXPECT_EQ(tab_->rows().at(11), before);
}

TEST_F(ClipboardTabTest, TheEyedropperPicksOnceAndCopiesTheCode) {
    start();
    show();
    int collapses = 0;
    model_->requestCollapse = [&](const std::string& reason) {
        EXPECT_EQ(reason, "conta-gotas");
        ++collapses;
    };
    // Two quick presses ask for one collapse with the reason "conta-gotas", and the picker is not
    // opened yet.
    QTest::mouseClick(tab_->colorPickerButton(), Qt::LeftButton);
    QTest::mouseClick(tab_->colorPickerButton(), Qt::LeftButton);
    EXPECT_EQ(collapses, 1);
    EXPECT_EQ(picker_->picks, 0) << "the panel closes first";
    // After 0.357 s on the scheduler the delayed pick has started, and exactly one picker is open.
    scheduler_.advance(0.357);
    EXPECT_EQ(picker_->picks, 1);
    // Asking again while a pick is pending opens no second picker.
    model_->pickColor();
    scheduler_.advance(1);
    EXPECT_EQ(picker_->picks, 1) << "a second press opens no second picker";
    // A cancelled pick leaves a line in the log and shows no sample.
    picker_->answer(std::nullopt);
    const auto lines = log_.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const auto& l) { return l.ends_with("[clipboard] conta-gotas: cancelado"); }));
    EXPECT_TRUE(samples_.empty());

    model_->pickColor();
    scheduler_.advance(0.357);
    // Components 1, 0.5 and 0 become #FF8000: 1 × 255 is FF, 0.5 × 255 = 127.5 rounds to 128,
    // which is 80, and 0 is 00. The code goes to the pasteboard and to the capsule.
    picker_->answer(ColorComponents{1.0, 0.5, 0.0});
    EXPECT_EQ(pasteboard_.text(), "#FF8000");
    EXPECT_EQ(samples_, std::vector<std::string>{"#FF8000"});
    // Not Kelo's own write: the next look records it, drawn with a swatch.
    scheduler_.runDue();
    ASSERT_FALSE(model_->items().empty());
    EXPECT_EQ(*model_->items().front().content.asText(), "#FF8000");
    EXPECT_EQ(row(0)->leadingView()->leading().kind, ClipboardRowLeading::Kind::swatch);
}

// The capsule is centred across the screen, 8 points below its top. On the first screen, (1920 −
// 170) / 2 = 875 and y = 0 + 8. On the second, x = 1920 + (1280 − 170) / 2 = 2475 and y = 30 + 8 =
// 38.
TEST(ColorSampleHUDTest, TheCapsuleSaysTheCodeAndSitsUnderTheTopOfTheScreen) {
    testing::TestWallpaper back;
    // The wallpaper is the capsule's parent and owns it, so the raw new needs no delete.
    auto* hud = new ColorSampleHUDView("#FF8000", ColorComponents{1, 128.0 / 255, 0}, &back);
    EXPECT_EQ(hud->size(), QSize(170, 36));
    EXPECT_EQ(hud->accessibleName(), "#FF8000 Copiado");
    EXPECT_EQ(ColorSampleHUD::place(QRect(0, 0, 1920, 1080), QSize(170, 36)), QRect(875, 8, 170, 36));
    EXPECT_EQ(ColorSampleHUD::place(QRect(1920, 30, 1280, 994), QSize(170, 36)), QRect(2475, 38, 170, 36));
    back.resize(210, 60);
    hud->move(20, 12);
    back.show();
    const QString dir = QStringLiteral(KELO_CLIPBOARD_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(back.grab().save(dir + "/hud.png"));
    // The shared capsule opens its own window. That window takes no input or focus, so it never
    // steals the click or the keyboard.
    ColorSampleHUD::shared().show("#FF8000", ColorComponents{1, 0.5, 0});
    ASSERT_NE(ColorSampleHUD::shared().window(), nullptr);
    EXPECT_EQ(ColorSampleHUD::shared().window()->accessibleName(), "#FF8000 Copiado");
    EXPECT_TRUE(ColorSampleHUD::shared().window()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(ColorSampleHUD::shared().window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // It leaves by itself (after 1.5 s).
    EXPECT_TRUE(QTest::qWaitFor([] { return ColorSampleHUD::shared().window() == nullptr; }, 10000));
}

}  // namespace
}  // namespace kelo
