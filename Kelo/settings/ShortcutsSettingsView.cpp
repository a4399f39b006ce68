#include "Kelo/settings/ShortcutsSettingsView.hpp"

#include "Kelo/home/KeloShortcutStore.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/kit/SymbolView.hpp"
#include "Kelo/settings/SettingsControls.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

QString shortcutsPageText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString shortcutsPageCss(const QColor& color) {
    return color.name(QColor::HexArgb);
}

QLineEdit* settingsField(const QString& placeholder, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setFont(keloFont(13));
    field->setStyleSheet("QLineEdit { color: " + shortcutsPageCss(KeloColor::primary()) +
                         "; background: " + shortcutsPageCss(QColor::fromRgbF(1, 1, 1, 0.08f)) +
                         "; border: 1px solid " + shortcutsPageCss(QColor::fromRgbF(1, 1, 1, 0.18f)) +
                         "; border-radius: 6px; padding: 3px 6px; }");
    return field;
}

}  // namespace

ShortcutsSettingsView::ShortcutsSettingsView(KeloShortcutStore& store, std::function<std::string()> newID,
                                             QWidget* parent)
    : QWidget(parent),
      store_(store),
      newID_(newID ? std::move(newID) : [] { return KeloUserShortcuts::newID(); }) {
    setObjectName("shortcutsTab");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* help = new KeloSettingsHelp(listHelp);
    keloSettingsAnchor(help, KeloSettingsOptionID::shortcutList);
    auto* list = new KeloSettingsCard(std::string(listTitle), help, this);
    listCard_ = list;
    column->addWidget(list);

    auto* adding = new KeloSettingsCard(std::string(addTitle), nullptr, this);
    name_ = settingsField("Nome", nullptr);
    name_->setObjectName("shortcutName");
    link_ = settingsField(linkPlaceholder, nullptr);
    link_->setObjectName("shortcutLink");
    adding->add(name_);
    adding->add(link_);
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    errorRow_ = new QWidget(actions);
    auto* errorLine = new QHBoxLayout(errorRow_);
    errorLine->setContentsMargins(0, 0, 0, 0);
    errorLine->setSpacing(4);
    errorLine->addWidget(new SymbolView("exclamationmark.triangle.fill", 11, KeloColor::orange(),
                                        SymbolImage::Weight::regular, errorRow_));
    errorText_ = settingsCaption(QString(), KeloColor::orange(), errorRow_);
    errorLine->addWidget(errorText_);
    errorRow_->hide();
    row->addWidget(errorRow_);
    row->addStretch(1);
    add_ = new QPushButton("Adicionar", actions);
    add_->setDefault(true);
    add_->setCursor(Qt::PointingHandCursor);
    add_->setStyleSheet("QPushButton { color: white; background: " + shortcutsPageCss(KeloColor::accent()) +
                        "; border: none; border-radius: 6px; padding: 4px 12px; font-size: 12px; }");
    row->addWidget(add_);
    adding->add(actions);
    column->addWidget(adding);

    // Return in either field is the page's default action.
    connect(add_, &QPushButton::clicked, this, &ShortcutsSettingsView::submit);
    connect(link_, &QLineEdit::returnPressed, this, &ShortcutsSettingsView::submit);
    connect(name_, &QLineEdit::returnPressed, this, &ShortcutsSettingsView::submit);
    connect(&store_, &KeloShortcutStore::userChanged, this, &ShortcutsSettingsView::rebuildList);
    rebuildList();
}

KeloSettingsPage* ShortcutsSettingsView::makePage(KeloShortcutStore& store) {
    auto* page = new KeloSettingsPage;
    page->setObjectName("shortcutsPage");
    page->add(new ShortcutsSettingsView(store));
    return page;
}

void ShortcutsSettingsView::rebuildList() {
    auto* card = static_cast<KeloSettingsCard*>(listCard_);
    // A remove press may be what changed the list: the old rows go after it returns.
    if (listHost_) {
        listHost_->hide();
        listHost_->deleteLater();
    }
    rows_.clear();
    listHost_ = new QWidget;
    auto* column = new QVBoxLayout(listHost_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const KeloShortcut& shortcut : KeloUserShortcuts::all(store_.user())) {
        Row row;
        row.id = shortcut.id;
        auto* line = new QWidget(listHost_);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* symbol =
            new SymbolView(shortcut.iconSystemName, 13, KeloColor::secondary(), SymbolImage::Weight::regular, line);
        symbol->setFixedWidth(18);
        h->addWidget(symbol, 0, Qt::AlignVCenter);

        auto* texts = new QWidget(line);
        auto* v = new QVBoxLayout(texts);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(1);
        auto* title = new KeloOneLineLabel(shortcutsPageText(shortcut.title), texts);
        title->setFont(keloFont(13));
        title->setStyleSheet("color: " + shortcutsPageCss(KeloColor::primary()));
        auto* link =
            new KeloOneLineLabel(shortcut.url ? shortcutsPageText(shortcut.url->string()) : QString(noLink), texts);
        link->setElideMode(Qt::ElideMiddle);
        link->setFont(keloFont(11));
        link->setStyleSheet("color: " + shortcutsPageCss(KeloColor::tertiary()));
        v->addWidget(title);
        v->addWidget(link);
        h->addWidget(texts, 1);
        row.title = title;
        row.link = link;

        if (KeloUserShortcuts::isRemovable(shortcut)) {
            auto* remove = new KeloIconButton("trash", 22, KeloIconButton::Look::plain, line);
            remove->setSymbolPointSize(12);
            remove->setSymbolColor(KeloColor::secondary());
            remove->setHelpText("Remover");
            remove->setAccessibleName("Remover " + shortcutsPageText(shortcut.title));
            const std::string id = shortcut.id;
            connect(remove, &QAbstractButton::clicked, this, [this, id] { this->remove(id); });
            h->addWidget(remove, 0, Qt::AlignVCenter);
            row.remove = remove;
        } else {
            auto* lock = new SymbolView("lock.fill", 11, KeloColor::tertiary(), SymbolImage::Weight::regular, line);
            lock->setToolTip("Atalho padrão (fixo)");
            h->addWidget(lock, 0, Qt::AlignVCenter);
            row.lock = lock;
        }
        column->addWidget(line);
        rows_.push_back(row);
    }
    card->add(listHost_);
}

void ShortcutsSettingsView::remove(const std::string& id) {
    store_.setUser(KeloUserShortcuts::removing(id, store_.user()));
    store_.save();
}

void ShortcutsSettingsView::submit() {
    auto made = KeloUserShortcuts::make(name_->text().toStdString(), link_->text().toStdString(), newID_());
    if (!made) {
        // What was typed stays, so the user can mend it.
        setError(made.error());
        return;
    }
    std::vector<KeloShortcut> user = store_.user();
    user.push_back(std::move(*made));
    store_.setUser(std::move(user));
    store_.save();
    name_->clear();
    link_->clear();
    setError(std::nullopt);
}

void ShortcutsSettingsView::setError(std::optional<KeloShortcutInputError> error) {
    error_ = error;
    errorText_->setText(error ? shortcutsPageText(message(*error)) : QString());
    errorRow_->setVisible(error.has_value());
}

}  // namespace kelo
