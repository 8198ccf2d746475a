#include "csa/data/datetime.h"
#include "csa/forms/page_control.h"
#include "csa/lib/tadoibquery.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tdateeditplus.h"
#include "tst_browse_fixture.h"

#include <QCheckBox>
#include <QTest>
#include <QToolButton>

using namespace csa;
using namespace browse;
namespace Filter = csa::Cli_kov01501;

namespace {

// The filter of the list, as the filter dialog left it.
void setFilter() {
    Filter::Filtro = {QStringLiteral("_C1__C2__C3_"),
                      QStringLiteral(" "),
                      QStringLiteral(" "),
                      QStringLiteral("T"),
                      wallClock(QDate(2008, 3, 1)),
                      wallClock(QDate(2008, 3, 31))};
}

QString current(TfrmContServAss& window, const QString& field) {
    return window.cdsServPres->field(field).asString();
}

} // namespace

class TestBrowseRefresh : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { setFilter(); }
    void cleanup() {
        QVERIFY(noWindowLeftOpen());
        QVERIFY(!BusyIndicator::isOn());
    }

    // The list is read again with the filter and the same CSA is current again, found by its company,
    // employee, client, branch and date whatever their letter case; a CSA no longer listed leaves the
    // first row current.
    void refreshReturnsToTheSameCsa_data() {
        QTest::addColumn<QList<QVariantMap>>("reread");
        QTest::addColumn<int>("row");
        QTest::newRow("same place") << QList<QVariantMap>{csaRow(1), csaRow(2), csaRow(3)} << 1;
        QTest::newRow("moved to the end") << QList<QVariantMap>{csaRow(3), csaRow(1), csaRow(2)} << 2;
        QTest::newRow("client code in another case")
            << QList<QVariantMap>{csaRow(1), csaRow(3), csaRow(2, {{"CDCLIENTE", "c2"}})} << 2;
        QTest::newRow("other number, same key")
            << QList<QVariantMap>{csaRow(3), csaRow(2, {{"NRSERVPREST", "00009"}})} << 1;
        QTest::newRow("gone") << QList<QVariantMap>{csaRow(3), csaRow(1)} << 0;
        QTest::newRow("another branch is another CSA")
            << QList<QVariantMap>{csaRow(3), csaRow(2, {{"NRLICENCAUSO", "0000000007"}})} << 0;
        QTest::newRow("another date is another CSA")
            << QList<QVariantMap>{csaRow(1), csaRow(2, {{"DTSERVPREST", at(2008, 3, 20)}})} << 0;
    }

    void refreshReturnsToTheSameCsa() {
        QFETCH(QList<QVariantMap>, reread);
        QFETCH(int, row);
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1), csaRow(2), csaRow(3)});
        window.cdsServPres->moveTo(1);
        screen.clear();
        screen.server.answer(QStringLiteral("GetServPres"), servPresPacket(reread));
        QVERIFY(window.sbtVerificar->isEnabled());
        QTest::mouseClick(window.sbtVerificar, Qt::LeftButton);
        QCOMPARE(screen.server.callsTo(QStringLiteral("GetServPres")).size(), 1);
        QCOMPARE(screen.server.callsTo(QStringLiteral("GetServPres")).first().args,
                 (QVariantList{wallClock(QDate(2008, 3, 1)), wallClock(QDate(2008, 3, 31)), "_C1__C2__C3_",
                               " ", " ", "T"}));
        QCOMPARE(window.cdsServPres->recordCount(), reread.size());
        QCOMPARE(window.cdsServPres->recNo(), row);
        QCOMPARE(current(window, QStringLiteral("CDCLIENTE")), reread[row].value("CDCLIENTE").toString());
        QCOMPARE(screen.busy.onCount(), 1);
        QCOMPARE(screen.busy.offCount(), 1);
        QVERIFY(screen.prompts.entries().isEmpty());
    }

    // What the server leaves in the in-out arguments becomes the filter.
    void filterTakesTheServersValues() {
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1)});
        screen.server.answer(QStringLiteral("GetServPres"), servPresPacket({csaRow(1)}))
            .ref(1, wallClock(QDate(2008, 3, 30)))
            .ref(2, QStringLiteral("_C1_"));
        window.sbtVerificarClick();
        QCOMPARE(Filter::Filtro.dtServFin, wallClock(QDate(2008, 3, 30)));
        QCOMPARE(Filter::Filtro.stEmpresa, QStringLiteral("_C1_"));
        QCOMPARE(Filter::Filtro.stTodosFunc, QStringLiteral("T"));
    }

    // A failed read is shown; the busy indicator goes off and the list stays as it was.
    void failedRefresh() {
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1), csaRow(2)});
        window.cdsServPres->moveTo(1);
        screen.server.fail(QStringLiteral("GetServPres"), QStringLiteral("Banco de dados indisponível."));
        QTest::mouseClick(window.sbtVerificar, Qt::LeftButton);
        QCOMPARE(screen.prompts.texts(PromptKind::Error), QStringList{"Banco de dados indisponível."});
        QVERIFY(!BusyIndicator::isOn());
        QCOMPARE(window.cdsServPres->recordCount(), 2);
        QCOMPARE(window.cdsServPres->recNo(), 1);
    }

    // The page on screen is loaded once, for the CSA the refresh returns to (not first for the first row
    // of the list read again).
    void refreshLoadsThePageOnce_data() {
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<QString>("method");
        QTest::newRow("data page") << "tshFormulario"
                                   << "GetHorario";
        QTest::newRow("description page") << "tshDescricao"
                                          << "GetDescServPres";
        QTest::newRow("activities page") << "tshAtiv"
                                         << "GetAtivCSA";
    }

    void refreshLoadsThePageOnce() {
        QFETCH(QString, pageName);
        QFETCH(QString, method);
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1), csaRow(2), csaRow(3)});
        window.cdsServPres->moveTo(1);
        screen.clickPage(window.findChild<QWidget*>(pageName));
        screen.server.answer(QStringLiteral("GetServPres"),
                             servPresPacket({csaRow(3), csaRow(1), csaRow(2)}));
        screen.clear();
        QTest::mouseClick(window.sbtVerificar, Qt::LeftButton);
        QVERIFY(screen.prompts.entries().isEmpty());
        QCOMPARE(window.cdsServPres->recNo(), 2);
        const QList<test::RecordedCall> loads = screen.server.callsTo(method);
        QCOMPARE(loads.size(), 1);
        QVERIFY(loads.first().args.contains(QStringLiteral("C2")));
        // The projects of the list's first row on opening it, then of the CSA returned to.
        const QList<test::RecordedCall> projects = screen.server.callsTo(QStringLiteral("GetPesqProjeto"));
        QCOMPARE(projects.size(), 2);
        QCOMPARE(projects.first().args.value(0), QVariant(QStringLiteral("C3")));
        QCOMPARE(projects.last().args.value(0), QVariant(QStringLiteral("C2")));
        QCOMPARE(screen.busy.onCount(), 1);
    }

    // After a refresh, and after a second one, moving to another CSA still loads its page: the refresh
    // gives the list back its after-scroll handler.
    void movesAfterRefreshesLoadTheirPage() {
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        screen.loadList({csaRow(1), csaRow(2), csaRow(3)});
        screen.clickPage(window.tshFormulario);
        for (int refresh = 0; refresh < 2; ++refresh) {
            screen.server.answer(QStringLiteral("GetServPres"),
                                 servPresPacket({csaRow(1), csaRow(2), csaRow(3)}));
            QTest::mouseClick(window.sbtVerificar, Qt::LeftButton);
            screen.clear();
            window.cdsServPres->moveTo(refresh + 1);
            const QList<test::RecordedCall> loads = screen.server.callsTo(QStringLiteral("GetHorario"));
            QCOMPARE(loads.size(), 1);
            QVERIFY(loads.first().args.contains(QStringLiteral("C%1").arg(refresh + 2)));
        }
    }

    // On the activities page the refresh reads, for the CSA it returns to, the project items of its
    // employee, project and baseline up to the limit date, then its activities, then the general
    // activities.
    void refreshOnTheActivitiesPage() {
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        const QVariantMap project{{"CDPROJETO", "P1"}, {"NRBASELINEPR", "002"}};
        screen.loadList({csaRow(1), csaRow(2, project)});
        window.cdsServPres->moveTo(1);
        window.ckbAtivFut->setChecked(true);
        window.depAtivFut->setDate(QDate(2008, 4, 15));
        screen.clickPage(window.tshAtiv);
        screen.server.answer(QStringLiteral("GetServPres"), servPresPacket({csaRow(2, project), csaRow(1)}));
        screen.clear();
        QTest::mouseClick(window.sbtVerificar, Qt::LeftButton);
        QVERIFY(screen.prompts.entries().isEmpty());
        QCOMPARE(window.cdsServPres->recNo(), 0);
        const QStringList methods = screen.methods();
        QCOMPARE(methods.first(), QStringLiteral("GetServPres"));
        QCOMPARE(methods.count(QStringLiteral("GetAtivProj")), 1);
        QCOMPARE(methods.indexOf(QStringLiteral("GetAtivCSA")),
                 methods.indexOf(QStringLiteral("GetAtivProj")) + 1);
        QCOMPARE(screen.server.callsTo(QStringLiteral("GetAtivProj")).first().args,
                 (QVariantList{"0000000002", "P1", "002", QVariant(wallClock(QDate(2008, 4, 15)))}));
        QCOMPARE(screen.server.callsTo(QStringLiteral("GetAtivCSA")).first().args,
                 (QVariantList{"01", at(2008, 3, 11), "0000000002", "C2", "00002"}));
        QVERIFY(window.qryAtivGer->Active());
        QCOMPARE(screen.busy.onCount(), 1);
    }
};

QTEST_MAIN(TestBrowseRefresh)
#include "tst_browse_refresh.moc"
