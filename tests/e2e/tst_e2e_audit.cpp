/*
 * Plays two auditors who work on the same CSA through real main windows against one server and its
 * database, and checks that the verdict posted first stands. Session, filter and active window
 * belong to the process, so the desks take turns: use() puts back a desk's own session and
 * activates its window before it acts. Both desks load their lists before either posts, which
 * leaves the second with outdated data. Results are read from the windows and straight from the
 * database.
 */
#include "csa/contracts/calls.h"
#include "csa/data/recordset.h"
#include "csa/forms/create_form.h"
#include "csa/lib/dbgeral.h"
#include "csa/lib/prompts.h"
#include "csa/module/module_state.h"
#include "csa/net/session.h"
#include "csa/net/sign_on.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tdbmemo.h"
#include "method_fixture.h"

#include <QLoggingCategory>
#include <QTest>
#include <QToolButton>

using namespace csa;
using namespace methodstest;

namespace {

constexpr int kVerdictColumn = 1;

// One auditor's desktop: the operator's session and a main window on the server, its list loaded with
// the CSAs of 08/12/2026.
class Desk {
public:
    // The port has to be in the session before signOn. The signed-on session is copied into
    // m_session because the next desk overwrites the shared one.
    Desk(const QString& operatorCode, quint16 port) {
        currentSession() = Session{};
        currentSession().port = port;
        signOn(operatorCode, kPassword);
        m_session = currentSession();
        createForm(m_window);
        m_window->show();
        use();
        TFILTRO& filtro = Cli_kov01501::Filtro;
        filtro = {QString(),           QStringLiteral("T"), QString(),
                  QStringLiteral("T"), at(2026, 12, 8),     at(2026, 12, 8)};
        calls::GetServPres(*m_window->netContServAss, m_window, filtro.dtServIni, filtro.dtServFin,
                           filtro.stEmpresa, filtro.stTodasEmp, filtro.stFuncionario, filtro.stTodosFunc,
                           *m_window->cdsServPres);
    }

    // Closing may already destroy the window through a deferred delete, which is delivered here by
    // hand instead of waiting for an event loop. The QPointer is then null and the delete does
    // nothing; otherwise the window is freed here.
    ~Desk() {
        if (m_window)
            m_window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_window.data();
    }

    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    TfrmContServAss& window() { return *m_window; }

    // The operator at this desk takes over: the session is theirs and their window the active one.
    void use() {
        currentSession() = m_session;
        QApplication::setActiveWindow(m_window);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }

    // On Ana's pending CSA the operator types the verdict key and the observation, then confirms.
    void audit(char key, const QString& observation) {
        use();
        RecordSet& list = *m_window->cdsServPres;
        // Makes Ana's pending CSA the current record, which the grid row below and later calls of
        // text() depend on.
        QVERIFY(list.locate(QStringLiteral("CDFUNC;IDSITSERVPREST"), {kAna, QStringLiteral("P")}));
        TDBGrid* grid = m_window->dbgPadrao;
        // recNo() serves directly as the model row. visualRect() answers in viewport coordinates,
        // so the click goes to the viewport, not to the grid.
        const QRect cell = grid->visualRect(grid->recordSetModel()->index(list.recNo(), kVerdictColumn));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClick(grid, key);
        QCOMPARE(list.state(), RecordSet::State::Edit);
        if (!observation.isEmpty()) {
            m_window->dbmObservAudit->setFocus();
            QTest::keyClicks(m_window->dbmObservAudit, observation);
        }
        QVERIFY(m_window->sbtConfirmar->isEnabled());
        QTest::mouseClick(m_window->sbtConfirmar, Qt::LeftButton);
    }

    QString text(const QString& field) const { return m_window->cdsServPres->field(field).asString(); }

private:
    Session m_session;
    QPointer<TfrmContServAss> m_window;
};

// Reads the database rather than a desk's list, so it shows what the server kept. The column name
// is pasted in because SQL cannot bind identifiers; the values are bound.
QVariant storedOfAna(const QSqlDatabase& db, const QString& column) {
    return stored(db,
                  QStringLiteral("SELECT %1 FROM SERVPREST WHERE CDFUNC = ? AND CDCLIENTE = ? AND "
                                 "IDSITSERVPREST = 'P'")
                      .arg(column),
                  {kAna, kHorizonte});
}

} // namespace

class TestE2eAudit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("csa.service.info=false")); }

    // Runs after each backend row, once the test's locals are gone, so a window still open here
    // was left behind. The shared connection, session and filter are reset for the next row.
    void cleanup() {
        dbgeral::useConnection(QString());
        currentSession() = Session{};
        Cli_kov01501::Filtro = {};
        QVERIFY(noWindowLeftOpen());
    }

    // Two auditors open the same CSA; the first records "CO"; the second's "NC" is refused with the
    // server's word, is undone on the second desk, and the database keeps the first verdict.
    void secondAuditOfTheSameCsaIsRefused_data() { addBackendRows(); }
    void secondAuditOfTheSameCsaIsRefused() {
        FETCH_BACKEND(backend);
        // Destruction runs in reverse, so the desks close while the server and the prompter still
        // exist.
        ServerFixture server(backend);
        dbgeral::useConnection(server.db());
        RecordingPrompter prompts;
        Desk first(kAuditor, server.port());
        Desk second(kAuditor2, server.port());

        first.audit('c', QString());
        QCOMPARE(prompts.entries(), QList<RecordingPrompter::Entry>());
        QCOMPARE(first.text("IDRESUAUDITCSA"), QStringLiteral("CO"));
        QCOMPARE(first.text("CDOPERAUDITCSA"), kAuditor);
        QCOMPARE(first.window().cdsServPres->changeCount(), 0);
        QCOMPARE(storedOfAna(server.db(), QStringLiteral("IDRESUAUDITCSA")).toString(), QStringLiteral("CO"));

        second.audit('n', QStringLiteral("Falta a assinatura do cliente"));
        QCOMPARE(
            prompts.texts(PromptKind::Error),
            QStringList{"O registro foi alterado por outro usuário. Atualize a lista e tente novamente."});
        QCOMPARE(second.window().cdsServPres->state(), RecordSet::State::Browse);
        QCOMPARE(second.window().cdsServPres->changeCount(), 0);
        // Empty is the value this desk loaded: the refused edit is rolled back, not replaced by
        // the first auditor's verdict.
        QCOMPARE(second.text("IDRESUAUDITCSA"), QString());
        QCOMPARE(storedOfAna(server.db(), QStringLiteral("IDRESUAUDITCSA")).toString(), QStringLiteral("CO"));
        QCOMPARE(storedOfAna(server.db(), QStringLiteral("CDOPERAUDITCSA")).toString(), kAuditor);
        // The first auditor typed no observation, so text here would mean that part of the refused
        // post was written.
        QVERIFY(storedOfAna(server.db(), QStringLiteral("DSOBSAUDITCSA")).toString().isEmpty());

        // Once the second desk reads the list again the CSA is the first auditor's, closed to the second.
        QTest::mouseClick(second.window().sbtVerificar, Qt::LeftButton);
        QVERIFY(second.window().cdsServPres->locate(QStringLiteral("CDFUNC;IDSITSERVPREST"),
                                                    {kAna, QStringLiteral("P")}));
        QCOMPARE(second.text("CDOPERAUDITCSA"), kAuditor);
        QVERIFY(!second.window().sbtAlterar->isEnabled());
    }
};

QTEST_MAIN(TestE2eAudit)
#include "tst_e2e_audit.moc"
