/*
 * Builds the surroundings in which the filter dialog can run in a test: a small SQLite database,
 * scripted server answers made from the program's own field layouts, and a driver for the modal
 * dialog. For each test, init creates a fresh FilterScreen and adds the class's own answers. The
 * test then calls openFilter, which returns only after the dialog has ended, and cleanup takes the
 * screen down before the server and the database.
 */
#include "filter_screen.h"

#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/lib/busy.h"
#include "csa/module/iniproc.h"
#include "csa/module/module_state.h"
#include "csa/net/session.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace csa::test {

namespace {

// Puts each value at the position its field has in the layout; fields not named stay null. Every
// name must exist in the layout, because the position found is used as the index as it is.
QVariantList rowOf(const FieldDefs& fields, const QList<std::pair<QString, QVariant>>& values) {
    QVariantList row(fields.size());
    for (const auto& [name, value] : values) {
        const auto at = std::find_if(fields.cbegin(), fields.cend(),
                                     [&name](const FieldDef& field) { return field.name == name; });
        row[at - fields.cbegin()] = value;
    }
    return row;
}

// The packet has no rows but still carries its field definitions, so the reader finds its columns.
ScriptedAnswer emptyAnswer(const FieldDefs& fields) {
    return ScriptedAnswer::packet(DataPacket::fromRows(fields, {}));
}

} // namespace

// Clients sort by registration number as text, C2 before C1 because 12345678000195 has a 0 where
// 12345678909 has a 9. That differs from their order by code or by name. Employees are inserted in
// reverse of their codes, so a sorted list can be told from an unsorted one. The operator tables
// stay empty.
FilterDatabase::FilterDatabase()
    : m_general({
          QStringLiteral(
              "CREATE TABLE CLIENTE (CDCLIENTE TEXT, NRINSJURCLIE TEXT, IDTPIJURCLIE TEXT, NMFANTCLIE TEXT)"),
          QStringLiteral("INSERT INTO CLIENTE VALUES ('C2', '12345678000195', 'J', 'Beta')"),
          QStringLiteral("INSERT INTO CLIENTE VALUES ('C1', '12345678909', 'F', 'Alfa')"),
          QStringLiteral("INSERT INTO CLIENTE VALUES ('C3', 'AB-77/1', 'E', 'Gama')"),
          QStringLiteral(
              "CREATE TABLE FUNCIONARIO (CDFUNC TEXT, CDEMPRESA TEXT, NMFUNC TEXT, DTDESLFUNC TEXT)"),
          QStringLiteral("INSERT INTO FUNCIONARIO VALUES ('0000000002', '01', 'Bruno', NULL)"),
          QStringLiteral("INSERT INTO FUNCIONARIO VALUES ('0000000001', '01', 'Ana', NULL)"),
          QStringLiteral("CREATE TABLE GRUPOPER (CDGRUPOPER TEXT, NMGRUPOPER TEXT)"),
          QStringLiteral("CREATE TABLE OPERGRUPOP (CDOPERADOR TEXT, CDGRUPOPER TEXT)"),
          QStringLiteral("CREATE TABLE AUTGRUPOP (CDGRUPOPER TEXT, IDAUTGRUPOP TEXT)"),
      }) {}

// Values are bound in order to the question marks of the statement. A failure to prepare and a
// failure to run end in the same warning.
bool FilterDatabase::exec(const QString& statement, const QVariantList& values) {
    QSqlQuery query(m_general.connection());
    if (query.prepare(statement)) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (query.exec())
            return true;
    }
    qWarning() << statement << query.lastError().text();
    return false;
}

// The client code also serves as the client name, so a row can be recognized by either; all other
// values are the same in every row.
DataPacket servPresPacket(const QStringList& clients) {
    const FieldDefs& fields = layouts::cdsServPres();
    QList<QVariantList> rows;
    for (const QString& client : clients)
        rows.append(rowOf(fields, {{"DTSERVPREST", wallClock(QDate(2008, 3, 10))},
                                   {"CDFUNC", "0000000001"},
                                   {"NMFUNC", "Ana"},
                                   {"CDCLIENTE", client},
                                   {"NMFANTCLIE", client},
                                   {"CDEMPRESA", "01"},
                                   {"IDSITSERVPREST", "P"},
                                   {"NRSERVPREST", "00001"}}));
    return DataPacket::fromRows(fields, rows);
}

void answerMainWindow(ScriptedServer& server) {
    // The server time is taken once, when the answer is scripted, and does not advance between
    // calls.
    server.setDefault(
        QStringLiteral("GetDataServ"),
        ScriptedAnswer::packet(DataPacket::fromRows(
            layouts::cdsDataServ(), {rowOf(layouts::cdsDataServ(), {{"DATA", nowWallClock()}})})));
    server.setDefault(QStringLiteral("GetDescServPres"), emptyAnswer(layouts::cdsDescServPres()));
    server.setDefault(QStringLiteral("GetHorario"), emptyAnswer(layouts::cdsHorario()));
    server.setDefault(QStringLiteral("GetAtivCSA"), emptyAnswer(layouts::cdsAtivCSA()));
    server.setDefault(QStringLiteral("GetAtivProj"), emptyAnswer(layouts::cdsAtivProj()));
    server.setDefault(QStringLiteral("GetPesqProjeto"), emptyAnswer(layouts::cdsPesqProjeto()));
}

void openFilter(QObject* context, const std::function<void(TfrmFiltroContServAss&)>& act) {
    // The action must be registered before IniProc runs, because IniProc does not return while the
    // dialog is open.
    whenModal(context, [act](QWidget* modal) {
        // A QPointer, since the action may end and destroy the dialog; the check after it then
        // sees null.
        const QPointer<TfrmFiltroContServAss> dialog = qobject_cast<TfrmFiltroContServAss*>(modal);
        if (!dialog) {
            // The unexpected window is closed before the failure is reported, since QFAIL leaves
            // the lambda and IniProc would go on waiting.
            modal->close();
            QFAIL("the filter dialog did not open");
        }
        if (QTest::qWaitForWindowActive(dialog))
            act(*dialog);
        else
            QTest::qFail("the filter dialog did not become active", __FILE__, __LINE__);
        // The qualified call goes straight to QDialog::done and past any override in the dialog's
        // class.
        if (dialog && dialog->isVisible())
            dialog->QDialog::done(QDialog::Rejected);
    });
    IniProc();
}

void closeScreen() {
    if (Cli_kov01500::frmContServAss)
        Cli_kov01500::frmContServAss->close();
    // Deferred deletions wait for an event loop, and none is running here, so they are delivered
    // by hand. The module variables are reset afterwards, when the closed window can no longer
    // change them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Cli_kov01501::Filtro = {};
    Cli_kov01501::stListaEmp.clear();
    Cli_kov01501::stListaFunc.clear();
}

void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// The box supplies the separators itself, so only digits are typed: 01032008 becomes 01/03/2008.
// The cursor has to start at position 0 for day, month and year to land in their places.
void typeDate(QWidget* box, const QString& digits) {
    auto* edit = qobject_cast<QLineEdit*>(box);
    QVERIFY(edit);
    edit->clear();
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, digits);
}

void FilterScreenTest::initTestCase() {
    currentSession().operatorCode = QStringLiteral("ANA");
    currentSession().token = QByteArrayLiteral("scripted-token");
}

// The FilterScreen constructor has already scripted the main window's answers; the class's own
// follow before any window opens.
void FilterScreenTest::init() {
    m_screen = std::make_unique<FilterScreen>();
    answerMore(m_screen->server);
}

// The screen goes first because it works with the database and server that reset destroys. The
// checks come last: a failed QVERIFY returns at once and would leave the screen for the next test.
void FilterScreenTest::cleanup() {
    closeScreen();
    m_screen.reset();
    QVERIFY(noWindowLeftOpen());
    QVERIFY(!BusyIndicator::isOn());
}

} // namespace csa::test
