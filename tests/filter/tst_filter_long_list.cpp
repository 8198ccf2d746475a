#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/lib/busy.h"
#include "csa/lib/prompts.h"
#include "csa/module/module_state.h"
#include "csa/net/session.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/load_progress_window.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbgrid.h"
#include "filter_screen.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace csa;
using namespace csa::test;
namespace Main = csa::Cli_kov01500;
namespace Filter = csa::Cli_kov01501;

namespace {

// A click that comes as the user's own, through the window system, which keeps it from a window that a
// modal one blocks.
void userClick(QWidget* button) {
    QWidget* top = button->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
}

void setPeriod(TfrmFiltroContServAss& dialog, QDate first, QDate last) {
    typeDate(dialog.depDtServIni, first.toString(QStringLiteral("ddMMyyyy")));
    typeDate(dialog.depDtServFin, last.toString(QStringLiteral("ddMMyyyy")));
}

QStringList clientsOf(RecordSet& set) {
    QStringList clients;
    const int field = set.fieldIndex(QStringLiteral("CDCLIENTE"));
    for (int row = 0; set.isActive() && row < set.recordCount(); ++row)
        clients << set.valueAt(row, field).toString();
    return clients;
}

// The clients the main window's grid shows (by their names, which are their codes here).
QStringList clientsOnScreen() {
    const auto* model = qobject_cast<const RecordSetModel*>(Main::frmContServAss->dbgPadrao->model());
    if (!model)
        return {QStringLiteral("no record set model")};
    const int column = model->columnOfField(model->dataSet()->fieldIndex(QStringLiteral("NMFANTCLIE")));
    QStringList clients;
    for (int row = 0; row < model->rowCount(); ++row)
        clients << model->index(row, column).data().toString();
    return clients;
}

QStringList methodsFrom(const ScriptedServer& server, qsizetype first) {
    return server.methodNames().mid(first);
}

enum class Path { Confirm, Refresh };
enum class Way { Complete, CancelButton, Escape, ServerFails };

} // namespace

Q_DECLARE_METATYPE(Path)
Q_DECLARE_METATYPE(Way)

// A list long enough to come in parts, read by the filter's confirm or by the refresh.
class TestFilterLongList : public FilterScreenTest {
    Q_OBJECT
private Q_SLOTS:
    void longListShowsAsItArrives_data() {
        QTest::addColumn<Path>("path");
        QTest::addColumn<Way>("way");
        for (const auto& [pathName, path] :
             {std::pair{"confirm", Path::Confirm}, {"refresh", Path::Refresh}}) {
            for (const auto& [wayName, way] : {std::pair{"complete", Way::Complete},
                                               {"Cancelar", Way::CancelButton},
                                               {"Escape", Way::Escape},
                                               {"server fails after parts", Way::ServerFails}})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(pathName, wayName))) << path << way;
        }
    }

    // The first part's rows are on the grid while the rest arrives, under a modal progress that no
    // other input passes; the screen's handlers run once, after the last part, as for a list sent whole.
    // A cancel (button or Escape) or a failure leaves the list, the current CSA and Filtro as they were.
    void longListShowsAsItArrives() {
        QFETCH(Path, path);
        QFETCH(Way, way);
        ScriptedServer& server = m_screen->server;
        const QStringList longList{"N1", "N2", "C2", "N4", "N5"}; // C2: the CSA current before

        // What the screen calls after the list when it comes whole: the handlers' steps to repeat.
        read(Path::Confirm, ScriptedAnswer::packet(servPresPacket({"C1", "C2", "C3"})));
        server.clear();
        read(path, ScriptedAnswer::packet(servPresPacket(longList)));
        const QStringList wholeSteps = methodsFrom(server, 1);

        read(Path::Confirm, ScriptedAnswer::packet(servPresPacket({"C1", "C2", "C3"})));
        RecordSet& list = *Main::frmContServAss->cdsServPres;
        list.moveTo(1);
        const TFILTRO filtroBefore = Filter::Filtro;
        const int opened = server.openCount();
        server.clear();
        m_screen->prompts.clear();

        QStringList shown, progressText, callsDuringLoad;
        bool modal = false;
        const auto duringLoad = [&](int part) {
            if (part != 0)
                return;
            LoadProgressWindow* progress = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<LoadProgressWindow*>(window); found && found->isVisible())
                    progress = found;
            }
            modal = progress && QApplication::activeModalWidget() == progress;
            shown = clientsOnScreen();
            if (!progress)
                return;
            progressText << progress->countLabel()->text();
            userClick(Main::frmContServAss->sbtVerificar); // a refresh asked for meanwhile
            callsDuringLoad = server.methodNames();
            if (way == Way::CancelButton)
                click(progress->cancelButton());
            if (way == Way::Escape)
                QTest::keyClick(progress, Qt::Key_Escape);
        };
        ScriptedAnswer answer = way == Way::ServerFails
                                    ? ScriptedAnswer::error(QStringLiteral("Falha na leitura da lista."))
                                    : ScriptedAnswer::packet(servPresPacket(longList.mid(4)));
        answer.withParts({servPresPacket(longList.mid(0, 2)), servPresPacket(longList.mid(2, 2))},
                         duringLoad);
        read(path, answer, {QDate(2008, 5, 1), QDate(2008, 5, 31)});

        QCOMPARE(shown, (QStringList{"N1", "N2"}));
        QCOMPARE(progressText, QStringList{QStringLiteral("Carregando… 2 registros")});
        QCOMPARE(callsDuringLoad, QStringList{kGetServPres});
        QVERIFY(modal);
        if (way == Way::Complete) {
            QCOMPARE(clientsOf(list), longList);
            QCOMPARE(list.recNo(), path == Path::Refresh ? 2 : 0); // the refresh finds its CSA again
            QCOMPARE(methodsFrom(server, 1), wholeSteps);
            QCOMPARE(m_screen->prompts.texts(PromptKind::Error), QStringList());
            // Once the list is in, the same click reaches the screen.
            server.clear();
            m_screen->server.enqueue(kGetServPres, ScriptedAnswer::packet(servPresPacket(longList)));
            userClick(Main::frmContServAss->sbtVerificar);
            QCOMPARE(server.callsTo(kGetServPres).size(), 1);
            return;
        }
        QCOMPARE(clientsOf(list), (QStringList{"C1", "C2", "C3"}));
        QCOMPARE(clientsOnScreen(), (QStringList{"C1", "C2", "C3"}));
        QCOMPARE(list.recNo(), 1);
        QCOMPARE(list.state(), RecordSet::State::Browse);
        QCOMPARE(methodsFrom(server, 1), QStringList());
        if (way == Way::ServerFails) {
            QCOMPARE(m_screen->prompts.texts(PromptKind::Error),
                     QStringList{QStringLiteral("Falha na leitura da lista.")});
            return;
        }
        QCOMPARE(m_screen->prompts.texts(PromptKind::Error), QStringList());
        const TFILTRO& filtro = Filter::Filtro;
        QCOMPARE(filtro.dtServIni, filtroBefore.dtServIni);
        QCOMPARE(filtro.dtServFin, filtroBefore.dtServFin);
        QCOMPARE((QStringList{filtro.stEmpresa, filtro.stTodasEmp, filtro.stFuncionario, filtro.stTodosFunc}),
                 (QStringList{filtroBefore.stEmpresa, filtroBefore.stTodasEmp, filtroBefore.stFuncionario,
                              filtroBefore.stTodosFunc}));
        if (path == Path::Confirm) {
            QCOMPARE(m_dialogDates, (QList<QDate>{QDate(2008, 5, 1), QDate(2008, 5, 31)}));
            QVERIFY(m_dialogStayed);
        }

        // The cancelled call dropped its connection; the next one opens another and works as before,
        // and the list's own handlers still follow a move.
        server.clear();
        list.moveTo(2);
        QVERIFY(!methodsFrom(server, 0).isEmpty());
        QVERIFY(server.openCount() > opened);
        read(Path::Refresh, ScriptedAnswer::packet(servPresPacket({"C1", "C2", "C3"})));
        QCOMPARE(list.recNo(), 2);
    }

private:
    // Reads the list with this answer to GetServPres: through the filter's confirm of the period or
    // through the main window's refresh.
    void read(Path path, const ScriptedAnswer& answer,
              const QList<QDate>& period = {QDate(2008, 4, 1), QDate(2008, 4, 30)}) {
        m_screen->server.enqueue(kGetServPres, answer);
        if (path == Path::Refresh) {
            click(Main::frmContServAss->sbtVerificar);
            return;
        }
        m_dialogDates.clear();
        openFilter(this, [this, period](TfrmFiltroContServAss& dialog) {
            setPeriod(dialog, period[0], period[1]);
            click(dialog.sbtConfirma);
            m_dialogStayed = dialog.isVisible();
            m_dialogDates = {dialog.depDtServIni->date(), dialog.depDtServFin->date()};
        });
    }

    QList<QDate> m_dialogDates;
    bool m_dialogStayed = false;
};

QTEST_MAIN(TestFilterLongList)
#include "tst_filter_long_list.moc"
