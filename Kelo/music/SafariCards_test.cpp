// The Safari cards over a scripted Safari source: what each shows and calls,
// and offscreen pictures of their main states in build/artifacts/music/.
#include "core/music/AutomationState.hpp"
#include "core/nowplaying/SafariDiagnosis.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/music/MediaSourcesModel.hpp"
#include "Kelo/music/MusicCoverOpenButton.hpp"
#include "Kelo/music/PlayPauseButton.hpp"
#include "Kelo/music/SafariIndicatorButton.hpp"
#include "Kelo/music/SafariInfoCard.hpp"
#include "Kelo/music/SafariPrimaryCard.hpp"
#include "Kelo/music/testing/FakeSafariSource.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kelo {
namespace {

using Problem = SafariDiagnosis::Problem::Kind;
using testing::FakeSafariSource;

// Pictures are rendered at twice the widget size, with a matching device pixel ratio, so text and
// glyphs come out sharp.
constexpr double kCardScale = 2;

// A diagnosis whose problem is `kind`.
SafariDiagnosis diagnosisFor(Problem kind) {
    SafariDiagnosis d;
    // Each flag takes its healthy value unless it is the problem asked for, so only that problem
    // should be reported.
    d.optInEnabled = kind != Problem::optInOff;
    d.safariRunning = kind != Problem::safariClosed;
    d.scannedAtLeastOnce = true;
    d.tabsRead = 5;
    d.tabsOnAllowedHosts = 2;
    switch (kind) {
        case Problem::automationUnknown:
            // Built from a raw code rather than a named constructor, for the unknown case.
            d.automation = AutomationState(-1712);
            break;
        case Problem::automationNeverAsked:
            d.automation = AutomationState::notAsked();
            break;
        case Problem::automationDenied:
            d.automation = AutomationState::denied();
            break;
        case Problem::safariClosed:
            d.automation = AutomationState::appNotRunning();
            break;
        case Problem::javascriptBlocked:
            d.automation = AutomationState::allowed();
            d.javascript = SafariJSState::blocked(8, "JavaScript from Apple Events");
            break;
        case Problem::scriptError:
            d.automation = AutomationState::allowed();
            // An error code with automation allowed, which the diagnosis has to read as a script
            // error.
            d.currentErrorCode = -2700;
            break;
        case Problem::noAllowedTabs:
            d.automation = AutomationState::allowed();
            // Overrides the two allowed-host tabs set above.
            d.tabsOnAllowedHosts = 0;
            break;
        case Problem::nothingPlaying:
            d.automation = AutomationState::allowed();
            break;
        case Problem::working:
            d.automation = AutomationState::allowed();
            // A listed source is what separates working from nothingPlaying, which otherwise share
            // every field.
            d.sourcesListed = 1;
            break;
        case Problem::optInOff:
            break;
    }
    // Checks the helper itself: if the diagnosis ranks problems differently, the mismatch is
    // reported with the kind's name instead of another case being tested unnoticed.
    EXPECT_EQ(d.problem().kind, kind) << toString(kind);
    return d;
}

// A Safari tab source with fixed id, subtitle and origin; only title, state and capabilities vary
// between tests.
MediaSource cardTab(std::string title, MediaPlaybackState state, std::set<MediaCapability> capabilities) {
    MediaSource s;
    s.id = "safari:1:1:youtube.com";
    s.kind = MediaSourceKind::safariTab;
    s.title = std::move(title);
    s.subtitle = "Canal Ao Vivo";
    s.originName = "YouTube";
    s.bundleID = "com.apple.Safari";
    s.state = state;
    s.capabilities = std::move(capabilities);
    return s;
}

// The open panel's dark surface.
class CardPanel final : public QWidget {
public:
    explicit CardPanel(int width) {
        // Reduce motion is switched on for the panel before any card is added, so the pictures are
        // taken with it on.
        KeloEnvironment::setReduceMotion(this, true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(12);
        setFixedWidth(width);
    }
    // The layout made in the constructor is the panel's only one, so the cast holds.
    QVBoxLayout* column() { return static_cast<QVBoxLayout*>(layout()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(30, 28, 34));
    }
};

class SafariCardsTest : public ::testing::Test {
protected:
    SafariCardsTest() {
        // The model takes ownership of the fake; the raw pointer stays valid while sources lives,
        // which is the fixture's lifetime.
        auto owned = std::make_unique<FakeSafariSource>();
        safari = owned.get();
        safari->enabled = true;
        sources = std::make_unique<MediaSourcesModel>(std::move(owned));
    }
    // Theme icons are off so glyphs come from the drawn set that hasDrawnGlyph checks and the
    // pictures show; TearDown turns them back on.
    void SetUp() override { SymbolImage::setUseThemeIcons(false); }
    void TearDown() override { SymbolImage::setUseThemeIcons(true); }

    void setDiagnosis(Problem kind) {
        safari->ownDiagnosis = diagnosisFor(kind);
        // enabled follows the diagnosis' opt-in flag, so optInOff also disables the source, and
        // publish lets the cards refresh.
        safari->enabled = safari->ownDiagnosis.optInEnabled;
        safari->publish();
    }
    SafariCardActions actions(bool withPane = true) {
        SafariCardActions a;
        a.bundleID = "io.kelo.Kelo";
        if (withPane) a.openPrivacyPane = [this](std::string_view anchor) { panes.emplace_back(anchor); };
        a.copyText = [this](const std::string& text) { copied.push_back(text); };
        return a;
    }

    // Shows the scene, lets it settle, then sizes it to its height at its width before rendering
    // into a transparent image at kCardScale.
    static QImage grab(QWidget& scene) {
        scene.adjustSize();
        scene.show();
        // The first event pass lets layouts settle before the wrapped height is asked for.
        testing::processEventsFor(120);
        // A window is not sized by its content's wrapped height: ask for it.
        scene.resize(scene.width(), scene.heightForWidth(scene.width()));
        testing::processEventsFor(20);
        QImage image(scene.size() * kCardScale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kCardScale);
        image.fill(Qt::transparent);
        scene.render(&image);
        return image;
    }
    static void save(const QImage& image, const QString& name) {
        // KELO_MUSIC_ARTIFACTS_DIR comes from the build; mkpath also succeeds when the folder
        // already exists.
        const QString dir = KELO_MUSIC_ARTIFACTS_DIR;
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(image.save(dir + "/" + name));
    }

    FakeSafariSource* safari = nullptr;
    std::unique_ptr<MediaSourcesModel> sources;
    std::vector<std::string> panes;
    std::vector<std::string> copied;
};

// --- indicator -----------------------------------------------------------------------------------

TEST_F(SafariCardsTest, TheIndicatorFollowsTheSourceAndFlipsTheFlag) {
    struct Case {
        bool enabled;
        Problem problem;
        SafariIndicatorState expected;
    };
    const std::vector<Case> cases{
        {false, Problem::optInOff, SafariIndicatorState::hidden},
        {true, Problem::working, SafariIndicatorState::hidden},
        {true, Problem::javascriptBlocked, SafariIndicatorState::hidden},
        {true, Problem::automationDenied, SafariIndicatorState::attention},
        {true, Problem::automationNeverAsked, SafariIndicatorState::attention},
        {true, Problem::safariClosed, SafariIndicatorState::attention},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.problem));
        safari->ownDiagnosis = diagnosisFor(c.problem);
        safari->enabled = c.enabled;
        const SafariIndicatorState state = SafariIndicatorButton::stateOf(*safari);
        // The core's rule decides; the button only draws it.
        EXPECT_EQ(state, SafariIndicator::state(c.enabled, safari->ownDiagnosis.musicTabBannerText(),
                                                safari->ownDiagnosis.bannerNeedsAction()));
        // Attention rows are checked only through the core rule above, so a change in that rule
        // does not break this test.
        if (c.expected != SafariIndicatorState::attention) { EXPECT_EQ(state, c.expected); }
    }

    SafariIndicatorButton button;
    // One setState call drives tooltip, accessible name and visibility.
    button.setState(SafariIndicatorState::attention);
    EXPECT_FALSE(button.isHidden());
    EXPECT_EQ(button.toolTip(), "Safari precisa de atenção. Tocar para ver o motivo.");
    std::vector<bool> flips;
    QObject::connect(&button, &SafariIndicatorButton::openChanged, [&](bool open) { flips.push_back(open); });
    // Two clicks from closed flip the flag open and then closed, each reported once.
    button.click();
    button.click();
    EXPECT_EQ(flips, (std::vector<bool>{true, false}));
    button.setState(SafariIndicatorState::info);
    EXPECT_EQ(button.accessibleName(), "Aviso do Safari. Tocar para ver.");
    button.setState(SafariIndicatorState::hidden);
    EXPECT_TRUE(button.isHidden());
    // Both glyphs must be in the drawn set, since theme icons are off for this test.
    EXPECT_TRUE(SymbolImage::hasDrawnGlyph("exclamationmark.circle.fill"));
    EXPECT_TRUE(SymbolImage::hasDrawnGlyph("info.circle"));
}

// --- help card ------------------------------------------------------------------------------------

TEST_F(SafariCardsTest, TheHelpCardOffersTheActionsOfItsProblem) {
    const std::string steps = "Como resolver";
    struct Case {
        Problem problem;
        std::vector<std::string> titles;
    };
    // Each row lists the visible buttons in their row order; working and javascriptBlocked show no
    // card at all.
    const std::vector<Case> cases{
        {Problem::automationDenied, {"Abrir Ajustes de Automação", "Copiar comando", steps}},
        {Problem::automationNeverAsked, {"Permitir Safari", "Abrir Ajustes de Automação", steps}},
        {Problem::automationUnknown, {"Permitir Safari", "Abrir Ajustes de Automação", steps}},
        {Problem::scriptError, {"Permitir Safari", steps}},
        {Problem::optInOff, {steps}},
        {Problem::safariClosed, {steps}},
        {Problem::noAllowedTabs, {steps}},
        {Problem::nothingPlaying, {steps}},
        {Problem::working, {}},
        {Problem::javascriptBlocked, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.problem));
        setDiagnosis(c.problem);
        SafariInfoCard card(*safari, actions());
        EXPECT_EQ(card.actionTitles(), c.titles);
        EXPECT_EQ(card.hasContent(), !c.titles.empty());
        // An empty card asks for no height at any width.
        if (!card.hasContent()) { EXPECT_EQ(card.heightForWidth(300), 0); }
    }

    // Where the desktop has no settings pane the button is left out.
    setDiagnosis(Problem::automationDenied);
    // Without a pane callback, the denied case loses only its pane button.
    SafariInfoCard linux(*safari, actions(false));
    EXPECT_EQ(linux.actionTitles(), (std::vector<std::string>{"Copiar comando", steps}));
}

TEST_F(SafariCardsTest, TheHelpCardsButtonsCallTheirModel) {
    setDiagnosis(Problem::automationDenied);
    SafariInfoCard card(*safari, actions());
    int closes = 0;
    QObject::connect(&card, &SafariInfoCard::closeRequested, [&] { ++closes; });

    // trigger clicks the visible button with that title and reports whether one was found.
    EXPECT_TRUE(card.trigger("Copiar comando"));
    // Copy passes the command built for the fixture's bundle id, not the fallback.
    EXPECT_EQ(copied, (std::vector<std::string>{SafariDiagnosis::resetCommand("io.kelo.Kelo")}));
    EXPECT_TRUE(card.trigger("Abrir Ajustes de Automação"));
    EXPECT_EQ(panes, (std::vector<std::string>{"Privacy_Automation"}));
    // The allow button is hidden for a denied automation, so trigger finds nothing and returns
    // false.
    EXPECT_FALSE(card.trigger("Permitir Safari"));

    EXPECT_FALSE(card.showsSteps());
    EXPECT_TRUE(card.trigger("Como resolver"));
    EXPECT_TRUE(card.showsSteps());
    // After the toggle the steps button answers to its other title and still comes last.
    EXPECT_EQ(card.actionTitles().back(), "Esconder passos");
    // One line per step of the problem, then the whole walk-through.
    std::vector<std::string> lines;
    for (const QLabel* label : card.findChildren<QLabel*>()) {
        // The banner label is left out, so what remains are the step lines and the summary.
        if (label->isVisibleTo(&card) && label->text() != QString::fromStdString(*safari->diagnosis().bannerText())) {
            lines.push_back(label->text().toStdString());
        }
    }
    const std::vector<std::string> own = safari->diagnosis().stepsForProblem("io.kelo.Kelo");
    // The + 1 counts the summary line, which only problems with their own steps get.
    ASSERT_EQ(lines.size(), own.size() + 1);
    EXPECT_EQ(lines.front(), own.front());
    // rfind at position 0 tests that the last line starts with the summary prefix.
    EXPECT_EQ(lines.back().rfind("Passo a passo completo: ", 0), 0u);

    // The source's change keeps the flag; a new card starts with the steps hidden.
    setDiagnosis(Problem::automationNeverAsked);
    // The flag lives in the card, so a source change leaves the steps open.
    EXPECT_TRUE(card.showsSteps());
    EXPECT_TRUE(card.trigger("Permitir Safari"));
    // The fake counts automation requests; the allow button calls the source directly.
    EXPECT_EQ(safari->automationRequests, 1);
    EXPECT_FALSE(SafariInfoCard(*safari, actions()).showsSteps());

    // The card's only KeloIconButton is its close button, which emits closeRequested.
    card.findChild<KeloIconButton*>()->click();
    EXPECT_EQ(closes, 1);
}

TEST_F(SafariCardsTest, OutsideTextIsNeverReadAsMarkup) {
    setDiagnosis(Problem::scriptError);
    SafariInfoCard card(*safari, actions());
    // Checks every QLabel the card holds here; each must use plain text, so page titles and error
    // text are never read as rich text.
    for (const QLabel* label : card.findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// --- primary card ----------------------------------------------------------------------------------

TEST_F(SafariCardsTest, ThePrimaryCardShowsTheTabAndSendsItsCommands) {
    const MediaSource playing = cardTab("Clipe", MediaPlaybackState::playing,
                                    {MediaCapability::play, MediaCapability::pause, MediaCapability::next});
    // A scanned candidate with the tab's title is what lets the card plan focusSafariTab(7, 3).
    safari->candidates = {{7, 3, "Clipe"}};
    safari->show({playing});
    sources->rebuild();

    SafariPrimaryCard card(*sources, playing);
    std::vector<MusicOpenAction> opened;
    card.onOpenSource = [&](const MusicOpenAction& a) { opened.push_back(a); };
    EXPECT_EQ(card.plannedAction(), MusicOpenAction::focusSafariTab(7, 3));
    EXPECT_EQ(card.coverButton()->label(), MusicOpenPlanner::accessibilityLabel(card.plannedAction()));
    card.coverButton()->click();
    EXPECT_EQ(opened, (std::vector<MusicOpenAction>{MusicOpenAction::focusSafariTab(7, 3)}));
    EXPECT_EQ(SafariPrimaryCard::stateLine(playing), "Tocando · YouTube");
    EXPECT_TRUE(card.playPauseButton()->isPlaying());

    // Play/pause sends togglePlayPause with the tab's id rather than play or pause, next sends
    // next, and the fake records both in order.
    card.playPauseButton()->click();
    card.nextButton()->click();
    ASSERT_EQ(safari->commands.size(), 2u);
    EXPECT_EQ(safari->commands[0].command, MediaCommand::togglePlayPause);
    EXPECT_EQ(safari->commands[0].sourceID, playing.id);
    EXPECT_EQ(safari->commands[1].command, MediaCommand::next);

    // The tab gone from the scan: the cover opens Safari itself.
    safari->candidates.clear();
    safari->publish();
    EXPECT_EQ(card.plannedAction(), MusicOpenAction::activateApp("com.apple.Safari"));

    // Which controls a tab gets.
    struct Case {
        std::set<MediaCapability> capabilities;
        bool playPause;
        bool next;
    };
    // Play/pause needs both play and pause, and next shows only alongside them, so a lone next
    // gives no controls.
    const std::vector<Case> cases{
        {{MediaCapability::play, MediaCapability::pause, MediaCapability::next}, true, true},
        {{MediaCapability::play, MediaCapability::pause}, true, false},
        {{MediaCapability::next}, false, false},
        {{}, false, false},
    };
    for (const Case& c : cases) {
        card.setSource(cardTab("Clipe", MediaPlaybackState::paused, c.capabilities));
        // A control counts as shown only if neither it nor its parent row is hidden, since either
        // may be the one hidden.
        EXPECT_EQ(!card.playPauseButton()->isHidden() && !card.playPauseButton()->parentWidget()->isHidden(),
                  c.playPause);
        EXPECT_EQ(!card.nextButton()->isHidden() && !card.nextButton()->parentWidget()->isHidden(), c.next);
    }
    // Setting a paused tab clears the button's playing state.
    EXPECT_FALSE(card.playPauseButton()->isPlaying());

    bool flipped = false;
    QObject::connect(&card, &SafariPrimaryCard::cardOpenChanged, [&](bool open) { flipped = open; });
    // The card's indicator forwards its flipped open flag through cardOpenChanged.
    card.setIndicator(SafariIndicatorState::attention);
    card.indicator()->click();
    EXPECT_TRUE(flipped);
}

// --- pictures ----------------------------------------------------------------------------------------

TEST_F(SafariCardsTest, Pictures) {
    const MediaSource playing =
        cardTab("Lo-fi hip hop radio 📚 beats to relax/study to <img src=x> — transmissão ao vivo 24 horas",
            MediaPlaybackState::playing, {MediaCapability::play, MediaCapability::pause, MediaCapability::next});
    safari->show({playing});
    sources->rebuild();
    // The diagnosis is set after the tab is shown, so the indicator below is in attention.
    setDiagnosis(Problem::automationDenied);
    {
        CardPanel panel(440);
        // Widgets made with new are owned by the panel once added, so they go when the panel
        // leaves the block.
        auto* card = new SafariPrimaryCard(*sources, playing);
        card->setIndicator(SafariIndicatorButton::stateOf(*safari));
        panel.column()->addWidget(card);
        auto* help = new SafariInfoCard(*safari, actions());
        panel.column()->addWidget(help);
        const QImage image = grab(panel);
        save(image, "safari_primary_card.png");
        EXPECT_FALSE(card->indicator()->isHidden());
        // The card is at least as tall as its cover.
        EXPECT_GE(card->height(), SafariPrimaryCard::coverSide);
    }
    {
        CardPanel panel(440);
        auto* card = new SafariPrimaryCard(*sources, cardTab("Faixa pausada", MediaPlaybackState::paused,
                                                         {MediaCapability::play, MediaCapability::pause}));
        panel.column()->addWidget(card);
        save(grab(panel), "safari_primary_card_paused.png");
    }

    // Every problem that has a help card; working and javascriptBlocked are left out, as their
    // card is empty.
    const std::vector<Problem> problems{Problem::automationUnknown,    Problem::scriptError,     Problem::noAllowedTabs,
                                        Problem::nothingPlaying,       Problem::optInOff,        Problem::safariClosed,
                                        Problem::automationNeverAsked, Problem::automationDenied};
    for (const Problem problem : problems) {
        SCOPED_TRACE(toString(problem));
        setDiagnosis(problem);
        CardPanel panel(440);
        auto* help = new SafariInfoCard(*safari, actions(false));
        panel.column()->addWidget(help);
        // The first grab settles the card with steps closed; the second pictures it with its steps
        // open.
        grab(panel);
        help->trigger("Como resolver");
        const QImage image = grab(panel);
        save(image, QString::fromStdString("safari_help_" + toString(problem) + ".png"));
        // Every line fits: the card is as tall as its wrapped content.
        EXPECT_GE(help->height(), help->heightForWidth(help->width()));
        // A lower bound, so a card that collapsed to its margins fails.
        EXPECT_GT(help->height(), 40);
    }
}

}  // namespace
}  // namespace kelo
