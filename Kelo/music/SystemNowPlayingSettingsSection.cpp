/*
 * Builds the debug page's Now Playing card from the provider's state and redraws all of it
 * whenever the provider signals `changed`. The card has one text shown when the switch is off and
 * one block shown when it is on. The on block holds the status line, a test button with a busy
 * bar, a retry button, the test summary, a notice and an optional monospaced report. The buttons
 * call the provider directly, and the provider's next change refreshes the card. The Safari
 * playing flag is worked out again on each refresh and passed to both the notice and the report.
 */
#include "Kelo/music/SystemNowPlayingSettingsSection.hpp"

#include "core/text/Strings.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"
#include "Kelo/music/SafariMediaSource.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// QString::fromStdString decodes UTF-8, so the accented Portuguese labels come through intact.
QString nowPlayingText(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

SystemNowPlayingSettingsSection::SystemNowPlayingSettingsSection(SystemNowPlayingProvider& provider,
                                                                 SafariMediaSource& safari, bool showsDetails,
                                                                 std::string osVersion, QWidget* parent)
    : QWidget(parent),
      provider_(provider),
      safari_(safari),
      showsDetails_(showsDetails),
      osVersion_(std::move(osVersion)) {
    setObjectName("systemNowPlayingSection");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new KeloSettingsCard(std::string(title), nullptr, this);
    outer->addWidget(card);

    card->add(keloSettingsText(intro));
    // Shown only while the provider's switch is off; `on_` takes its place otherwise.
    off_ = keloSettingsText(offText);
    card->add(off_);

    // All of the on-state controls share this one widget, so `refresh` shows or hides them with a
    // single call.
    on_ = new QWidget;
    auto* column = new QVBoxLayout(on_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    status_ = keloSettingsText({}, {.secondary = false});
    column->addWidget(status_);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    test_ = keloSettingsButton("Testar Now Playing");
    progress_ = new QProgressBar;
    progress_->setRange(0, 0);  // indeterminate
    progress_->setTextVisible(false);
    progress_->setFixedSize(48, 6);
    progress_->setAccessibleName("Testando");
    retry_ = keloSettingsButton("Tentar de novo");
    row->addWidget(test_, 0, Qt::AlignVCenter);
    row->addWidget(progress_, 0, Qt::AlignVCenter);
    row->addWidget(retry_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);

    column->addWidget(keloSettingsText(testHint));
    // Selectable, so a test result can be copied.
    summary_ = keloSettingsText({}, {.secondary = false, .selectable = true});
    column->addWidget(summary_);
    notice_ = keloSettingsText({});
    column->addWidget(notice_);
    // The report is monospaced and selectable, and has an object name so it can be found by that
    // name.
    details_ = keloSettingsText({}, {.monospaced = true, .selectable = true});
    details_->setObjectName("nowPlayingReport");
    column->addWidget(details_);
    card->add(on_);

    // The click does not update the card itself; it only calls the provider, whose `changed`
    // signal then refreshes the card.
    connect(test_, &QPushButton::clicked, this, [this] { provider_.runTest(); });
    // The provider restarts only a reader that is on and was started.
    connect(retry_, &QPushButton::clicked, this, [this] { provider_.retry(); });
    connect(&provider_, &SystemNowPlayingProvider::changed, this, &SystemNowPlayingSettingsSection::refresh);
    // Draws the state at construction; otherwise the card would stay blank until the provider's
    // first change.
    refresh();
}

bool SystemNowPlayingSettingsSection::safariSeesPlaying(const SafariMediaSource& safari) {
    // When Safari reading is off, its sources are not consulted at all and the answer is false;
    // otherwise any playing source makes it true.
    if (!safari.isEnabled()) return false;
    const auto& sources = safari.sources();
    return std::any_of(sources.begin(), sources.end(), [](const MediaSource& s) { return s.isPlaying(); });
}

void SystemNowPlayingSettingsSection::refresh() {
    const bool on = provider_.isEnabled();
    off_->setVisible(!on);
    on_->setVisible(on);
    // While off, the on block's labels keep their last text but stay hidden.
    if (!on) return;
    const SystemNowPlayingStatus& status = provider_.status();
    status_->setText(nowPlayingText("Estado: " + status.label()));
    // While a test runs, the button is disabled and the busy bar is shown. Retry appears only on a
    // hard failure.
    test_->setEnabled(!provider_.isTesting());
    progress_->setVisible(provider_.isTesting());
    retry_->setVisible(status.isHardFailure());
    const std::optional<std::string> summary = provider_.testSummary();
    summary_->setVisible(summary.has_value());
    // An absent summary also clears the text, so no stale result is left behind.
    summary_->setText(summary ? nowPlayingText(*summary) : QString());
    // Computed once, so that the notice and the report are built from the same flag.
    const bool seesPlaying = safariSeesPlaying(safari_);
    const std::optional<std::string> notice = provider_.notice(seesPlaying);
    notice_->setVisible(notice.has_value());
    notice_->setText(notice ? nowPlayingText(*notice) : QString());
    details_->setVisible(showsDetails_);
    // The report is built only when details are shown, one line per report entry.
    if (showsDetails_)
        details_->setText(nowPlayingText(text::join(provider_.reportLines(osVersion_, seesPlaying), "\n")));
}

}  // namespace kelo
