/*
 * Adds this screen's own tool buttons, page entries and maintenance menu entries to those of the
 * base window. The pages must already exist, and the actions must exist before the constructor
 * binds dtsPadrao, because the state-change routine that then runs switches them on and off. The
 * filter commands get their handlers later, in FormCreate.
 */
#include "csa/forms/enabled_link.h"
#include "csa/lib/guard.h"
#include "csa/services/tfrmcontservass.h"
#include "shortcut_priority.h"

#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace csa {

namespace {

// The entry starts disabled, so neither a click nor its shortcut does anything until the
// state-change routine or FormActivate enables it.
QAction* addMaintenanceEntry(QMenu* menu, const QString& name, const QString& caption,
                             const QKeySequence& shortcut) {
    QAction* entry = menu->addAction(caption);
    entry->setObjectName(name);
    entry->setShortcut(shortcut);
    entry->setEnabled(false);
    return entry;
}

} // namespace

void TfrmContServAss::createCommands() {
    sbtFiltrar = addToolButton(QStringLiteral("sbtFiltrar"), QStringLiteral("Filtrar"),
                               style()->standardIcon(QStyle::SP_FileDialogContentsView));
    sbtOK = addToolButton(QStringLiteral("sbtOK"), QStringLiteral("Confirmar CSA"),
                          style()->standardIcon(QStyle::SP_DialogOkButton));

    setPageCaption(tshFolhaDados, QStringLiteral("&Serviços"));
    setPageCaption(tshFormulario, QStringLiteral("&Dados do Serviço"));
    mnuAtividades = addPageEntry(QStringLiteral("mnuAtividades"), QStringLiteral("&Atividades"), tshAtiv);
    // FormCreate later replaces this entry's plain page switch with mnuDescricaoClick.
    mnuDescricao =
        addPageEntry(QStringLiteral("mnuDescricao"), QStringLiteral("D&escrição do Serviço"), tshDescricao);

    mnuLinha = mnuManutencao->addSeparator();
    mnuLinha->setObjectName(QStringLiteral("mnuLinha"));
    mnuFiltrar = addMaintenanceEntry(mnuManutencao, QStringLiteral("mnuFiltrar"), QStringLiteral("Filtrar"),
                                     QKeySequence(Qt::CTRL | Qt::Key_L));
    mnuConfirmarCSA =
        addMaintenanceEntry(mnuManutencao, QStringLiteral("mnuConfirmarCSA"), QStringLiteral("Confirmar CSA"),
                            QKeySequence(Qt::CTRL | Qt::Key_A));
    // habilitaConfirmarCSA sets only the menu entry; this link carries its enabled state over to
    // the button.
    linkEnabled(mnuConfirmarCSA, sbtOK);
    mnuHistorico =
        addMaintenanceEntry(mnuManutencao, QStringLiteral("mnuHistorico"), QStringLiteral("Histórico da CSA"),
                            QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(mnuHistorico, &QAction::triggered, this, guarded([this](bool) { mnuHistoricoClick(); }));
    mnuExportar = addMaintenanceEntry(mnuManutencao, QStringLiteral("mnuExportar"),
                                      QStringLiteral("Exportar lista..."), QKeySequence());
    connect(mnuExportar, &QAction::triggered, this, guarded([this](bool) { mnuExportarClick(); }));
    // Runs last because the list copies the action pointers as they are now. Ctrl+L is not in it,
    // so a box that claims that key keeps it.
    new ShortcutPriority(this, {mnuConfirmarCSA, mnuHistorico});
}

} // namespace csa
