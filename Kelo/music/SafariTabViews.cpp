/*
 * Builds the Music tab's Safari view factories. The indicator reads the model's Safari source, and
 * each widget factory creates a Qt widget under `parent`, seeds it from the context's indicator
 * state and help-card flag, and wires its signals back to the context's callbacks. Each connection
 * uses the new widget as its context object, so Qt drops the connection when that widget is
 * destroyed.
 */
#include "Kelo/music/SafariTabViews.hpp"

#include "Kelo/music/MediaSourcesModel.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/SafariIndicatorButton.hpp"
#include "Kelo/music/SafariInfoCard.hpp"
#include "Kelo/music/SafariMediaSource.hpp"
#include "Kelo/music/SafariPrimaryCard.hpp"

namespace kelo {

MusicTabSafariViews safariTabViews() {
    MusicTabSafariViews views;
    // Computed on each call from the model's current Safari source, so it is never cached between
    // calls.
    views.indicator = [](MusicModel& model) { return SafariIndicatorButton::stateOf(model.sources().safari()); };
    views.primaryCard = [](const MediaSource& primary, const MusicTabSafariContext& context,
                           QWidget* parent) -> QWidget* {
        auto* card = new SafariPrimaryCard(context.model.sources(), primary, parent);
        card->setIndicator(context.indicator);
        card->setCardOpen(context.helpCardRequested);
        card->onOpenSource = context.onOpenSource;
        // The toggle callback is copied into the lambda, so it outlives the context. The bool is
        // ignored: every open change simply flips the tab's flag, and an empty callback does
        // nothing.
        QObject::connect(card, &SafariPrimaryCard::cardOpenChanged, card, [toggle = context.toggleHelpCard](bool) {
            if (toggle) toggle();
        });
        return card;
    };
    views.indicatorButton = [](const MusicTabSafariContext& context, QWidget* parent) -> QWidget* {
        auto* button = new SafariIndicatorButton(parent);
        button->setState(context.indicator);
        button->setOpen(context.helpCardRequested);
        QObject::connect(button, &SafariIndicatorButton::openChanged, button, [toggle = context.toggleHelpCard](bool) {
            if (toggle) toggle();
        });
        return button;
    };
    views.helpCard = [](const MusicTabSafariContext& context, QWidget* parent) -> QWidget* {
        auto* card = new SafariInfoCard(context.model.sources().safari(), context.model.safariCardActions(), parent);
        // Only a close request is forwarded; the card is given the Safari source and the card
        // actions straight from the model.
        QObject::connect(card, &SafariInfoCard::closeRequested, card, [close = context.closeHelpCard] {
            if (close) close();
        });
        return card;
    };
    return views;
}

}  // namespace kelo
