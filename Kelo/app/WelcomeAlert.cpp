#include "Kelo/app/WelcomeAlert.hpp"

#include "core/settings/ShortcutAdvisor.hpp"
#include "core/text/Strings.hpp"

#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace kelo {

std::vector<std::string> WelcomeAlert::informativeLines() {
    // Appended rather than chained with +: GCC 12 warns, wrongly, on that chain of temporaries here.
    std::string shortcut = "Atalho global: ";
    shortcut += ShortcutAdvisor::defaultDescription;
    shortcut += " (muda em Ajustes). Com o atalho, Ctrl+1…Ctrl+9 trocam de aba e Esc fecha.";
    return {
        "O Kelo fica no topo da tela, no centro. Passe o mouse ali para abrir o painel.",
        std::move(shortcut),
        "O ícone do Kelo na barra de menus abre e fecha o painel, abre os Ajustes e permite ocultar ou sair.",
        "Música, Clipboard, Notas e Calculadora já estão ligados (desligue em Ajustes > Módulos). Nada é pedido agora.",
        "O Clipboard (Ctrl+Alt+Super+V) só guarda histórico depois que você ativar lá dentro. Em Ajustes > Permissões "
        "há um guia do que cada recurso pede ao sistema.",
    };
}

std::string WelcomeAlert::informativeText() {
    return text::join(informativeLines(), "\n");
}

QWidget* WelcomeAlert::show(std::function<void(bool openGuide)> done) {
    auto* box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle("Kelo");
    box->setText(message);
    box->setInformativeText(QString::fromStdString(informativeText()));
    QPushButton* ok = box->addButton(firstButton, QMessageBox::AcceptRole);
    QPushButton* guide = box->addButton(secondButton, QMessageBox::ActionRole);
    box->setDefaultButton(ok);
    // Esc and the close button answer "Entendi"; without an escape button the
    // box refuses to close, and with it every quit that closes the windows.
    box->setEscapeButton(ok);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [done = std::move(done), guide](QAbstractButton* button) {
        if (done) done(button == guide);
    });
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

}  // namespace kelo
