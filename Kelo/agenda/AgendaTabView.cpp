/*
 * Shows the Agenda tab. When the state is not ready, it shows an empty-state view whose action, if
 * it has one, calls requestAccess. When ready, it shows the next-meeting banner above a list of
 * event rows. stateChanged rebuilds everything, eventsChanged rebuilds only the rows, and
 * nowChanged only rewrites each row's time text. Each row keeps its own copy of its event, and its
 * "Entrar" button exists only when that event has a link.
 */
#include "Kelo/agenda/AgendaTabView.hpp"

#include "core/text/DateText.hpp"
#include "Kelo/agenda/AgendaModel.hpp"
#include "Kelo/agenda/AgendaTexts.hpp"
#include "Kelo/agenda/NextMeetingBanner.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/kit/HoverHighlight.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFilledBox.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/kit/KeloOverflowScroll.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace kelo {

// The row holds a copy of the event, so it stays valid after the model replaces its list.
AgendaEventRow::AgendaEventRow(UpcomingEvent event, QWidget* parent) : QWidget(parent), event_(std::move(event)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new KeloOneLineLabel(this);
    title_->setFont(keloFont(14, QFont::DemiBold));
    title_->setStyleSheet(KeloColor::textStyle(KeloColor::primary()));
    title_->setFullText(QString::fromStdString(event_.title));
    texts->addWidget(title_);
    time_ = new QLabel(this);
    // The default family's digits are of equal width already (Qt 6.4 cannot ask for tabular figures).
    time_->setFont(keloFont(11, QFont::Medium));
    time_->setStyleSheet(KeloColor::textStyle(KeloColor::secondary()));
    texts->addWidget(time_);
    row->addLayout(texts, 1);
    if (event_.link) {
        join_ = new KeloPillButton("Entrar", this);
        join_->setSymbol("video.fill");
        connect(join_, &QAbstractButton::clicked, this, &AgendaEventRow::joinClicked);
        row->addWidget(join_, 0, Qt::AlignVCenter);
    }
    // The hover highlight uses the same corner radius, 12, as the fill drawn in paintEvent.
    HoverHighlight::install(this, 12);
}

QLabel* AgendaEventRow::titleLabel() const {
    return title_;
}

void AgendaEventRow::setTimeText(const QString& text) {
    time_->setText(text);
}

void AgendaEventRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    KeloFilledBox::paintRoundedFill(painter, QRectF(rect()), 12, KeloColor::fill());
}

AgendaTabView::AgendaTabView(AgendaModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      clock_(std::make_unique<text::DateFormatter>("HH:mm", QLocale().name().toStdString())) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    connect(&model_, &AgendaModel::stateChanged, this, &AgendaTabView::rebuild);
    connect(&model_, &AgendaModel::eventsChanged, this, &AgendaTabView::rebuildRows);
    connect(&model_, &AgendaModel::nowChanged, this, &AgendaTabView::updateTimes);
    rebuild();
}

AgendaTabView::~AgendaTabView() = default;

void AgendaTabView::rebuild() {
    // The old content is hidden at once, so it is not seen until deleteLater removes it in the
    // event loop.
    if (content_) {
        layout_->removeWidget(content_);
        content_->deleteLater();
        content_->hide();
    }
    // Every pointer is cleared, so rebuildRows and updateTimes never reach widgets from the old
    // content. rebuildRows then does nothing until a ready state builds a new list.
    content_ = nullptr;
    empty_ = nullptr;
    banner_ = nullptr;
    noEvents_ = nullptr;
    list_ = nullptr;
    listLayout_ = nullptr;
    rows_.clear();

    const AgendaState& state = model_.state();
    if (state.kind != AgendaState::Kind::ready) {
        const AgendaTexts::Empty texts = AgendaTexts::forState(state);
        std::function<void()> action;
        // The button's callback is set only when the state's texts offer an action.
        if (texts.action) action = [this] { model_.requestAccess(); };
        empty_ = new EmptyStateView(texts.symbol, texts.title, texts.detail, texts.action, action, this);
        content_ = empty_;
        layout_->addWidget(content_);
        return;
    }

    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    banner_ = new NextMeetingBanner(model_.meetings(), content_);
    column->addWidget(banner_);
    list_ = new QWidget(content_);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(8);
    column->addWidget(list_, 1);
    layout_->addWidget(content_);
    rebuildRows();
}

void AgendaTabView::rebuildRows() {
    // listLayout_ is null outside the ready state, so event changes arrive there with nothing to
    // rebuild.
    if (!listLayout_) return;
    // takeAt(0) is repeated until it returns null, which empties the layout. Widgets are hidden
    // and deleted later, while the layout items are deleted now.
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    rows_.clear();
    noEvents_ = nullptr;
    if (model_.events().empty()) {
        // The "12 horas" in the text matches listHorizon, 43200 s.
        noEvents_ = new EmptyStateView("calendar.badge.checkmark", "Nada por enquanto",
                                       "Nenhum evento nas próximas 12 horas.", std::nullopt, nullptr, list_);
        listLayout_->addWidget(noEvents_);
        return;
    }
    auto* rowsHost = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rowsHost);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(8);
    rowsLayout->setAlignment(Qt::AlignTop);
    for (const UpcomingEvent& event : model_.events()) {
        auto* row = new AgendaEventRow(event, rowsHost);
        // The lambda captures a copy of the event, so a click opens that row's link even if the
        // model's list has changed since.
        connect(row, &AgendaEventRow::joinClicked, this, [this, event] { model_.openEventLink(event); });
        rowsLayout->addWidget(row);
        rows_.push_back(row);
    }
    listLayout_->addWidget(new KeloOverflowScroll(rowsHost, list_));
    // Fills the new rows' times at once instead of waiting for the next nowChanged.
    updateTimes();
}

void AgendaTabView::updateTimes() {
    for (AgendaEventRow* row : rows_) {
        const UpcomingEvent& e = row->event();
        // The text is the event's clock time, " · ", and its time relative to model_.now(). For
        // example, "14:30 · " followed by the relative text.
        row->setTimeText(QString::fromStdString(clock_->format(e.start) + " · " +
                                                UpcomingEvents::relativeText(e.start, model_.now())));
    }
}

}  // namespace kelo
