/*
 * Drives a real CalculatorTabView inside a panel-like host window with key and mouse events. Each
 * test checks what the model, the field, the clipboard and the widgets show. TabFixture builds a
 * fresh module over in-memory defaults for each test and seeds the clipboard. Its show sizes the
 * window so the tab gets an exact height before focus is awaited. The TEST_F cases cover typing
 * and copying, the result row, the keypad plan and setting, caret handling, cards and their fades,
 * and the kit look of keys and tools. TabPictures saves screenshots of the main states for each
 * surface look.
 */
#include "Kelo/calculator/CalculatorTabView.hpp"

#include "core/settings/Defaults.hpp"
#include "Kelo/calculator/CalculatorCards.hpp"
#include "Kelo/calculator/CalculatorInputField.hpp"
#include "Kelo/calculator/CalculatorKeypadView.hpp"
#include "Kelo/calculator/CalculatorModule.hpp"
#include "Kelo/calculator/CalculatorResultRow.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/kit/testing/PanelStandIn.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace kelo {
namespace {

using K = CalcKey::Kind;

// The tool button's symbol is bright while its card or keypad is on.
bool isActive(const KeloIconButton* button) {
    // Primary is the colour setToolActive gives an active tool; any other colour counts as
    // inactive.
    return button->symbolColor() == KeloColor::primary();
}

// A window standing in for the panel: a surface (solid unless told otherwise)
// over a wallpaper, the tab filling it.
class TabFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A known clipboard text lets tests tell when a click copied nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        surface_ = host_.surface();
        // makeTabView returns a plain QWidget, but this module always builds a CalculatorTabView,
        // so the cast holds.
        tab_ = static_cast<CalculatorTabView*>(module_->makeTabView(surface_));
        host_.column()->addWidget(tab_);
    }

    // Shows the window with the tab `tabHeight` high and waits for the field's focus.
    void show(int tabHeight = 260, int tabWidth = 496) {
        // The extra 28 by 20 matches the host's margins of 14 and 10 pixels, so the tab gets
        // exactly tabWidth by tabHeight, as the assertion below checks.
        host_.resize(tabWidth + 28, tabHeight + 20);
        host_.show();
        host_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
        // Polled because the field takes focus shortly after showing, not during it.
        QTRY_VERIFY(field()->hasFocus());
        ASSERT_EQ(tab_->height(), tabHeight);
    }

    CalculatorTextField* field() const { return tab_->inputField()->textField(); }
    CalculatorModel& model() const { return module_->model(); }

    void type(const QString& text) {
        // Clearing through selection and backspace edits the field as a user would, so the model
        // hears every change.
        field()->selectAll();
        QTest::keyClick(field(), Qt::Key_Backspace);
        QTest::keyClicks(field(), text);
    }

    void press(const CalcKey& key) {
        auto* button = tab_->keypad()->button(key);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void savePNG(const QString& name) {
        QApplication::processEvents();
        const QString dir = QStringLiteral(KELO_CALCULATOR_ARTIFACTS_DIR);
        QDir().mkpath(dir);
        const QString path = dir + "/" + name + ".png";
        // grab renders the whole host window, surface and margins included.
        EXPECT_TRUE(host_.grab().save(path)) << path.toStdString();
    }

    MemoryDefaults defaults_;
    // Declared after defaults_, so the defaults exist when the module's keypad setting is built
    // from them.
    std::shared_ptr<CalculatorModule> module_ = CalculatorModule::make(defaults_);
    testing::PanelStandIn host_{QMargins(14, 10, 14, 10)};
    KeloSurface* surface_ = nullptr;
    CalculatorTabView* tab_ = nullptr;
};

TEST_F(TabFixture, TypeCommitAndCopyWithAndWithoutASelection) {
    show();
    EXPECT_EQ(tab_->resultRow()->outcome().kind(), CalcOutcome::Kind::empty);
    // With no history yet, the history button is hidden.
    EXPECT_FALSE(tab_->historyButton()->isVisible());

    QTest::keyClicks(field(), "2+3");
    EXPECT_EQ(model().input(), "2+3");
    ASSERT_NE(tab_->resultRow()->outcome().result(), nullptr);
    EXPECT_EQ(tab_->resultRow()->outcome().result()->text, "5");

    // Return commits the line to the history.
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(model().history().entries().size(), 1u);
    EXPECT_EQ(field()->text(), "2+3") << "Return keeps the line";
    EXPECT_TRUE(tab_->historyButton()->isVisible());

    QTest::mouseClick(tab_->historyButton(), Qt::LeftButton);
    ASSERT_EQ(tab_->card(), CalculatorTabView::Card::history);
    auto* card = qobject_cast<CalculatorHistoryCard*>(tab_->cardWidget());
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->rowCount(), 1);
    EXPECT_EQ(card->entryButton(0)->accessibleName(), "2+3 = 5");
    EXPECT_TRUE(isActive(tab_->historyButton()));
    EXPECT_TRUE(field()->hasFocus()) << "tool buttons leave the focus in the field";

    // Ctrl+C with nothing selected: the result, marked as transient.
    field()->deselect();
    // Copy with nothing selected goes to the result, not to the field's empty selection.
    QTest::keySequence(field(), QKeySequence::Copy);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "5");
    // These formats ask clipboard history tools not to keep the copied result.
    EXPECT_TRUE(data->hasFormat("org.nspasteboard.TransientType"));
    EXPECT_EQ(data->data("x-kde-passwordManagerHint"), "secret");
    EXPECT_TRUE(tab_->resultRow()->showsCopied());
    EXPECT_EQ(tab_->resultRow()->toolTip(), "Copiado");

    // With a selection: the field's own copy, a plain text the history may keep.
    field()->setSelection(0, 1);
    // With a selection the field copies its own text, without the transient formats.
    field()->performCopy();
    data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "2");
    EXPECT_FALSE(data->hasFormat("org.nspasteboard.TransientType"));
    EXPECT_FALSE(data->hasFormat("x-kde-passwordManagerHint"));
}

TEST_F(TabFixture, ResultRowCopiesOnlyAValue) {
    show();
    // 1/0 must be a failure, so the click leaves the seeded "antes" on the clipboard.
    type("1/0");
    ASSERT_EQ(tab_->resultRow()->outcome().kind(), CalcOutcome::Kind::failure);
    QTest::mouseClick(tab_->resultRow(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "antes");

    type("3 * (4 + 5)");
    EXPECT_EQ(tab_->resultRow()->toolTip(), "Clique para copiar o resultado (Ctrl+C)");
    EXPECT_EQ(tab_->resultRow()->accessibleName(), "Resultado 27. Copiar");
    QTest::mouseClick(tab_->resultRow(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "27") << "the value without \"= \"";
    EXPECT_TRUE(tab_->resultRow()->showsCopied());
}

TEST_F(TabFixture, KeypadFitsOnlyWhenThereIsRoom) {
    struct Case {
        int height;
        bool shown;
        double keyHeight;
    };
    // Of these heights, 199 is the first that shows the keypad, with 22 pixel keys; at 400 the
    // keys are 32 high. Each show resizes the same window, and the keypad wish stays on
    // throughout.
    for (const Case c : {Case{198, false, 0}, Case{199, true, 22}, Case{400, true, 32}}) {
        show(c.height);
        EXPECT_EQ(tab_->keypad()->isVisible(), c.shown) << c.height;
        EXPECT_EQ(tab_->plan().keyHeight, c.keyHeight) << c.height;
        EXPECT_EQ(tab_->keypadButton()->toolTip(), "Esconder o teclado") << "the wish stays on";
    }

    // Six units over the width; "=" covers two and the gap between them.
    const auto* digit = tab_->keypad()->button(CalcKey::digitKey(7));
    const auto* equals = tab_->keypad()->button(CalcKey::of(K::equals));
    // Six columns with five gaps of 5 pixels: at the 496 pixel tab the unit is (496 - 25) / 6 =
    // 78.5, and "=" spans 2 * 78.5 + 5 = 162.
    const double unit = (tab_->keypad()->width() - 25) / 6.0;
    EXPECT_NEAR(digit->width(), unit, 1);
    EXPECT_NEAR(equals->width(), 2 * unit + 5, 1);
    // The last case, 400 high, left 32 pixel keys.
    EXPECT_EQ(digit->height(), 32);

    QTest::mouseClick(tab_->keypadButton(), Qt::LeftButton);
    EXPECT_FALSE(tab_->keypad()->isVisible());
    // Hiding stores false under the keypad key in the defaults, so the wish persists.
    EXPECT_EQ(defaults_.object(CalculatorKeypadPreference::showKeypadKey), DefaultsValue(false));
    EXPECT_EQ(tab_->keypadButton()->toolTip(), "Mostrar o teclado");
    EXPECT_FALSE(isActive(tab_->keypadButton()));

    // Another tab view of the same module follows the choice.
    std::unique_ptr<QWidget> other(module_->makeTabView(nullptr));
    // This second view is never shown, hence isVisibleTo; it still follows the shared setting both
    // ways.
    other->resize(496, 300);
    EXPECT_FALSE(static_cast<CalculatorTabView*>(other.get())->keypad()->isVisibleTo(other.get()));
    QTest::mouseClick(tab_->keypadButton(), Qt::LeftButton);
    EXPECT_TRUE(static_cast<CalculatorTabView*>(other.get())->keypad()->isVisibleTo(other.get()));
}

TEST_F(TabFixture, KeypadEditsAtTheFieldsSelection) {
    show();
    type("1234");
    field()->setSelection(0, 2);
    // The key replaces the selected "12" with 9 and leaves the caret right after it.
    press(CalcKey::digitKey(9));
    EXPECT_EQ(field()->text(), "934");
    EXPECT_EQ(model().input(), "934");
    EXPECT_EQ(field()->cursorPosition(), 1);
    EXPECT_TRUE(field()->hasFocus());

    press(CalcKey::of(K::decimal));
    press(CalcKey::of(K::equals));
    // The decimal key inserts a comma, and "=" commits "9,34" to the history without changing the
    // text or the caret.
    EXPECT_EQ(field()->text(), "9,34") << "\"=\" keeps the text and the caret";
    EXPECT_EQ(field()->cursorPosition(), 2);
    ASSERT_EQ(model().history().entries().size(), 1u);
    EXPECT_EQ(model().history().entries()[0].expression, "9,34");

    // Undo in the field takes back the last key.
    QTest::keySequence(field(), QKeySequence::Undo);
    EXPECT_EQ(field()->text(), "934");
}

TEST_F(TabFixture, OutsideChangesPutTheCaretAtTheEnd) {
    show();
    type("12345");
    field()->setCursorPosition(1);
    // A change made on the model rather than in the field moves the caret to the end, so the next
    // key appends: 7+8 then 1 gives 7+81.
    model().setInput("7+8");
    EXPECT_EQ(field()->text(), "7+8");
    EXPECT_EQ(field()->cursorPosition(), 3);
    press(CalcKey::digitKey(1));
    EXPECT_EQ(model().input(), "7+81");
}

TEST_F(TabFixture, CardsOpenCloseAndAct) {
    show();
    QTest::mouseClick(tab_->examplesButton(), Qt::LeftButton);
    ASSERT_EQ(tab_->card(), CalculatorTabView::Card::examples);
    EXPECT_TRUE(isActive(tab_->examplesButton()));
    auto rows = tab_->cardWidget()->findChildren<CalculatorTextRowButton*>();
    // The examples card has seven rows; picking the second fills the input and closes the card.
    ASSERT_EQ(rows.size(), 7);
    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_EQ(model().input(), "15% de 340");
    EXPECT_EQ(tab_->card(), std::nullopt);
    EXPECT_EQ(field()->text(), "15% de 340");

    // Seven commits: the history keeps all 7 entries while the card lists only 6 of them.
    for (int i = 1; i <= 7; ++i) {
        type(QString::number(i) + "+1");
        QTest::keyClick(field(), Qt::Key_Return);
    }
    // Opening history while examples is open swaps the cards rather than stacking them.
    QTest::mouseClick(tab_->examplesButton(), Qt::LeftButton);
    QTest::mouseClick(tab_->historyButton(), Qt::LeftButton);
    EXPECT_EQ(tab_->card(), CalculatorTabView::Card::history) << "one card replaces the other";
    EXPECT_FALSE(isActive(tab_->examplesButton()));
    auto* card = qobject_cast<CalculatorHistoryCard*>(tab_->cardWidget());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->rowCount(), 6);
    EXPECT_EQ(model().history().entries().size(), 7u);

    // Copying a row's result flashes the main result too when the texts match.
    type("2+6");
    // Rows run newest first, so row 0 is 7+1 = 8; that matches the 8 of "2+6", so the main result
    // flashes too.
    QTest::mouseClick(card->copyButton(0), Qt::LeftButton);  // "7+1" = 8
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "8");
    EXPECT_TRUE(tab_->resultRow()->showsCopied());
    EXPECT_EQ(tab_->card(), CalculatorTabView::Card::history) << "copying keeps the card open";

    // Row 1 is the second newest entry, 6+1; picking it puts that expression into the input and
    // closes the card.
    QTest::mouseClick(card->entryButton(1), Qt::LeftButton);
    EXPECT_EQ(model().input(), "6+1") << "the expression, not the result";
    EXPECT_EQ(tab_->card(), std::nullopt);

    QTest::mouseClick(tab_->historyButton(), Qt::LeftButton);
    card = qobject_cast<CalculatorHistoryCard*>(tab_->cardWidget());
    ASSERT_NE(card, nullptr);
    // Clearing empties the history, closes the card and hides the history button.
    QTest::mouseClick(card->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(model().history().entries().empty());
    EXPECT_EQ(tab_->card(), std::nullopt);
    EXPECT_FALSE(tab_->historyButton()->isVisible());
    QApplication::processEvents();  // the deferred deletes run without harm
}

TEST_F(TabFixture, CardsFadeInAndOutUnlessMotionIsReduced) {
    // Motion is enabled on this host so the fades can be observed.
    KeloEnvironment::setReduceMotion(&host_, false);
    show();
    tab_->toggleCard(CalculatorTabView::Card::examples);
    QPointer<QWidget> examples = tab_->cardWidget();
    ASSERT_TRUE(examples);
    EXPECT_NE(examples->graphicsEffect(), nullptr) << "fading in";
    // The effect is removed when the fade-in finishes.
    QTRY_COMPARE(examples->graphicsEffect(), nullptr);

    tab_->toggleCard(CalculatorTabView::Card::history);  // empty history: only the header
    EXPECT_EQ(tab_->card(), CalculatorTabView::Card::history);
    EXPECT_TRUE(examples) << "the old card stays while it fades out";
    tab_->closeCard();
    EXPECT_EQ(tab_->cardWidget(), nullptr);
    QTRY_VERIFY(!examples);
    // Once every fade has ended, no card widget is left under the tab.
    QTRY_VERIFY(tab_->findChildren<CalculatorCard*>().isEmpty());

    // Closed while still fading in: it fades out from where it was and goes.
    tab_->toggleCard(CalculatorTabView::Card::examples);
    // The second toggle closes the card while its fade-in is still running.
    tab_->toggleCard(CalculatorTabView::Card::examples);
    EXPECT_EQ(tab_->card(), std::nullopt);
    QTRY_VERIFY(tab_->findChildren<CalculatorCard*>().isEmpty());
}

TEST_F(TabFixture, KeysAndToolsAreKitButtonsThatFollowTheSurface) {
    show();
    for (const auto& row : CalculatorKeypadLayout::rows()) {
        for (const CalcKeyCell& cell : row) {
            const KeloKeyButton* key = tab_->keypad()->button(cell.key);
            ASSERT_NE(key, nullptr) << cell.key.label();
            // Only operators and "=" are emphasised, and only backspace carries a symbol.
            EXPECT_EQ(key->isEmphasized(), cell.key.isOperator() || cell.key.kind == K::equals) << cell.key.label();
            EXPECT_EQ(key->accessibleName().toStdString(), cell.key.accessibilityLabel());
            EXPECT_EQ(key->symbol(), cell.key.kind == K::backspace ? "delete.left" : "") << cell.key.label();
        }
    }
    // The history button is checked after a commit below, because it stays hidden while the
    // history is empty.
    const struct {
        KeloIconButton* button;
        const char* symbol;
        const char* help;
    } tools[] = {
        {tab_->examplesButton(), "questionmark.circle", "Exemplos"},
        {tab_->keypadButton(), "square.grid.3x3", "Esconder o teclado"},
    };
    for (const auto& tool : tools) {
        EXPECT_EQ(tool.button->symbol(), tool.symbol);
        EXPECT_EQ(tool.button->toolTip(), tool.help);
        EXPECT_EQ(tool.button->accessibleName(), tool.help);
    }
    type("1+1");
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(tab_->historyButton()->symbol(), "clock.arrow.circlepath");
    EXPECT_EQ(tab_->historyButton()->accessibleName(), "Histórico da sessão");

    // The keys take the look of the surface around the tab: Reduce Transparency draws them solid.
    KeloKeyButton* seven = tab_->keypad()->button(CalcKey::digitKey(7));
    // Each grab renders the key with the surface look that is current at that moment.
    const auto picture = [&] { return seven->grab().toImage(); };
    const QImage solid = picture();
    // Switching to material changes the key's rendering; Reduce Transparency then brings back the
    // solid picture.
    surface_->setPreference(SurfaceStylePreference::material);
    EXPECT_EQ(KeloEnvironment::rendering(seven), SurfaceRendering::material);
    const QImage material = picture();
    EXPECT_NE(material, solid);
    KeloEnvironment::setReduceTransparency(&host_, true);
    EXPECT_EQ(picture(), solid);

    // Reduce Motion from the environment: a pressed key lightens but keeps its size.
    QTest::mousePress(seven, Qt::LeftButton, {}, seven->rect().center());
    EXPECT_TRUE(seven->isDown());
    // A pressed key keeps a scale of 1 instead of shrinking.
    EXPECT_EQ(seven->pressScale(), 1);
    QTest::mouseRelease(seven, Qt::LeftButton, {}, seven->rect().center());
    // Pressing a key leaves the focus in the field.
    EXPECT_TRUE(field()->hasFocus());
}

// The main states of the tab, in each look of the panel.
struct Look {
    const char* name;
    SurfaceStylePreference preference;
    bool reduceTransparency;
};

class TabPictures : public TabFixture, public ::testing::WithParamInterface<Look> {};

TEST_P(TabPictures, MainStates) {
    const Look look = GetParam();
    surface_->setPreference(look.preference);
    KeloEnvironment::setReduceTransparency(&host_, look.reduceTransparency);
    // Files are named by state and look, such as calculator-empty-solid.png.
    const auto save = [&](const char* state) { savePNG(QStringLiteral("calculator-%1-%2").arg(state, look.name)); };

    show(260);
    save("empty");

    type("15% de 340");
    QTest::keyClick(field(), Qt::Key_Return);
    type("5km em milhas");
    QTest::keyClick(field(), Qt::Key_Return);
    type("2h30 + 45min");
    // The picture needs a result with a detail, so that the detail text is drawn.
    ASSERT_TRUE(tab_->resultRow()->outcome().result() && tab_->resultRow()->outcome().result()->detail);
    save("result");

    QTest::mouseClick(tab_->resultRow(), Qt::LeftButton);
    save("copied");

    QTest::mouseClick(tab_->historyButton(), Qt::LeftButton);
    save("history");

    QTest::mouseClick(tab_->examplesButton(), Qt::LeftButton);
    save("examples");

    tab_->closeCard();
    type("raiz(-1");
    // Shown again at 150 high, shorter than any height in the keypad cases, with the unfinished
    // line still in the field.
    show(150);
    save("short");
}

INSTANTIATE_TEST_SUITE_P(Looks, TabPictures,
                         ::testing::Values(Look{"solid", SurfaceStylePreference::solid, false},
                                           Look{"material", SurfaceStylePreference::material, false},
                                           Look{"reduce-transparency", SurfaceStylePreference::material, true}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Test parameter names may hold only letters, digits and underscores,
                             // so "reduce-transparency" becomes "reducetransparency".
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
}  // namespace kelo
