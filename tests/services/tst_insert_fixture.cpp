/*
 * Puts a CSA window into the middle of an insertion and lets tests type into it, leave its boxes
 * and pick from its search lists. The constructor first installs the server's answers for
 * GetProposta and GetTipoServ, then creates the window, loads one CSA and clicks the insert
 * button. Both answers are worked out from `agenda` at the moment of the call, so a test can
 * replace that list after construction. Employees and clients come from SQL tables instead.
 */
#include "tst_insert_fixture.h"

#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tbtnpesquisa.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"
#include "csa/widgets/tdbgrid.h"

#include <QDialog>
#include <QTest>
#include <QToolButton>

using namespace csa;

namespace insertion {

namespace {

const QString kProposal = QStringLiteral("0000000100");

// A filter pair of a call: "T" lets any value through, else the value must be the entry's.
bool pairMatches(const test::RecordedCall& call, int value, const QString& entry) {
    // `value` is the index of the value and its flag follows it, so pair 4 reads arguments 4 and
    // 5. An argument that is absent reads as an empty string.
    return call.args.value(value + 1).toString() == QLatin1String("T") ||
           call.args.value(value).toString() == entry;
}

bool dateMatches(const QVariant& argument, QDate date) {
    // A null date lets every entry through; otherwise only the day is compared and the time is
    // ignored.
    return argument.isNull() || argument.toDateTime().date() == date;
}

} // namespace

QDate fixedToday() {
    // The clock and one default agenda entry both derive from this day, but the dates written out
    // in the tests do not: changing it shifts which of them are within 7 days.
    return {2008, 3, 20};
}

QStringList referenceTables() {
    // Employees 0000000123 and 0000000124 are the plain cases; 0000000125 has DTDESLFUNC filled
    // and 0000000126 another CDEMPRESA. The client, LICENCAUSO and INTECLIE rows go in with the
    // higher code first, so a list in insertion order can be told from one sorted by code.
    return {
        QStringLiteral(
            "CREATE TABLE FUNCIONARIO (CDFUNC TEXT, CDEMPRESA TEXT, NMFUNC TEXT, DTDESLFUNC TEXT)"),
        QStringLiteral("INSERT INTO FUNCIONARIO VALUES ('0000000123', '01', 'Ana Lima', NULL)"),
        QStringLiteral("INSERT INTO FUNCIONARIO VALUES ('0000000124', '01', 'Bruno Costa', NULL)"),
        QStringLiteral(
            "INSERT INTO FUNCIONARIO VALUES ('0000000125', '01', 'Caio Dias', '2008-01-31T00:00:00')"),
        QStringLiteral("INSERT INTO FUNCIONARIO VALUES ('0000000126', '02', 'Dora Reis', NULL)"),
        QStringLiteral("CREATE TABLE CLIENTE (CDCLIENTE TEXT, NRINSJURCLIE TEXT, IDTPIJURCLIE TEXT, "
                       "NMFANTCLIE TEXT)"),
        QStringLiteral("INSERT INTO CLIENTE VALUES ('C2', '12345678909', 'F', 'Márcia Nunes')"),
        QStringLiteral("INSERT INTO CLIENTE VALUES ('C1', '12345678000195', 'J', 'Cerâmica Horizonte')"),
        QStringLiteral("CREATE TABLE LICENCAUSO (CDCLIENTE TEXT, NRLICENCAUSO TEXT, NMFANTLUSO TEXT)"),
        QStringLiteral("INSERT INTO LICENCAUSO VALUES ('C1', '0000000002', 'Filial Sul')"),
        QStringLiteral("INSERT INTO LICENCAUSO VALUES ('C1', '0000000001', 'Matriz')"),
        QStringLiteral("CREATE TABLE INTECLIE (CDCLIENTE TEXT, CDINTECLIE TEXT, NMINTECLIE TEXT)"),
        QStringLiteral("INSERT INTO INTECLIE VALUES ('C1', '02', 'Rita Alves')"),
        QStringLiteral("INSERT INTO INTECLIE VALUES ('C1', '01', 'Paulo Rocha')"),
    };
}

QList<AgendaEntry> defaultAgenda() {
    const QString ana = QStringLiteral("0000000123");
    const QString bruno = QStringLiteral("0000000124");
    const QString c1 = QStringLiteral("C1");
    // Only this first entry names its proposal and version; the others take the defaults of
    // AgendaEntry. 14/03/2008 occurs for both employees, so a search by that date alone finds two
    // entries.
    return {{ana, c1, {2008, 3, 12}, kProposal, QStringLiteral("02")},
            {ana, c1, {2008, 3, 13}},
            {ana, c1, {2008, 3, 14}},
            {ana, c1, fixedToday()},
            {bruno, c1, {2008, 3, 14}}};
}

QList<ContractedService> contractedServices() {
    // "Consultoria" appears in two entries that differ in their first and last values, so the name
    // alone does not identify a service.
    return {{QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("Consultoria"),
             QStringLiteral("001"), QStringLiteral("001")},
            {QStringLiteral("01"), QStringLiteral("002"), QStringLiteral("Treinamento"),
             QStringLiteral("002"), QStringLiteral("001")},
            {QStringLiteral("02"), QStringLiteral("001"), QStringLiteral("Consultoria"),
             QStringLiteral("001"), QStringLiteral("002")}};
}

NewCsa::NewCsa(const QString& operatorCode)
    : browse::Screen(operatorCode, referenceTables())
    , clock(wallClock(fixedToday(), QTime(10, 0))) {
    // Installed before the window exists, so that any call it makes already finds an answer.
    server.setHandler(QStringLiteral("GetProposta"), [this](const test::RecordedCall& call) {
        QList<QVariantMap> rows;
        for (const AgendaEntry& entry : std::as_const(agenda)) {
            // An entry must pass all four pairs and the date. With four "T" flags and 14/03/2008
            // the default agenda gives two rows, numbered AG1 and AG2 because the number counts
            // the rows found so far.
            if (pairMatches(call, 0, entry.proposal) && pairMatches(call, 2, entry.version) &&
                pairMatches(call, 4, entry.client) && pairMatches(call, 6, entry.employee) &&
                dateMatches(call.args.value(8), entry.date))
                rows << QVariantMap{{"NRCONTATO", QStringLiteral("AG%1").arg(rows.size() + 1)},
                                    {"DSLOCALCONT", QStringLiteral("Sede")},
                                    {"NRPROPOSKOV", entry.proposal},
                                    {"NRVERPROPKOV", entry.version}};
        }
        return test::ScriptedAnswer::packet(test::packetOf(layouts::cdsProposta(), rows));
    });
    server.setHandler(QStringLiteral("GetTipoServ"), [this](const test::RecordedCall& call) {
        const auto arg = [&](int index) { return call.args.value(index).toString(); };
        // Unlike GetProposta, this call has no "T" flags for proposal, version, client and
        // employee: they must equal those of one entry. Only the date may be null.
        const bool scheduled = std::any_of(agenda.cbegin(), agenda.cend(), [&](const AgendaEntry& entry) {
            return entry.proposal == arg(2) && entry.version == arg(3) && entry.client == arg(4) &&
                   entry.employee == arg(5) && dateMatches(call.args.value(6), entry.date);
        });
        QList<QVariantMap> rows;
        for (const ContractedService& service : contractedServices()) {
            // Without a matching entry no service is returned, whatever its type. Otherwise the
            // version must agree, and the type too unless argument 1 is "T".
            if (scheduled && service.version == arg(3) &&
                (arg(1) == QLatin1String("T") || arg(0) == service.type))
                rows << QVariantMap{{"CDTIPOSERV", service.type},
                                    {"NMTIPOSERV", service.name},
                                    {"NRSEQAGESERV", service.sequence},
                                    {"NRSERVCONT", service.number}};
        }
        return test::ScriptedAnswer::packet(test::packetOf(layouts::cdsTipoServ(), rows));
    });
    TfrmContServAss& form = createWindow();
    loadList({browse::csaRow(1)});
    // A spare box for leave() to send the focus to. It belongs to the form and lies over its lower
    // right corner, 5 pixels from both edges, raised so that the form's own widgets do not cover
    // it.
    m_parking = new QLineEdit(&form);
    m_parking->setObjectName(QStringLiteral("parking"));
    m_parking->setGeometry(form.width() - 45, form.height() - 25, 40, 20);
    m_parking->show();
    m_parking->raise();
    QTest::mouseClick(form.sbtIncluir, Qt::LeftButton);
    // The macro returns on failure; inside a lambda it leaves only the lambda, so the constructor
    // still runs to its end.
    [&] { QTRY_VERIFY(form.depDtServico->hasFocus()); }();
    // Comes last so that the tests start after the traffic of the set-up.
    clear();
}

RecordSet& NewCsa::record() const {
    return *window().cdsServPres;
}

QString NewCsa::text(const QString& field) const {
    return record().field(field).asString();
}

void NewCsa::type(QLineEdit* box, const QString& text) {
    // Selecting the old content makes the typing replace it. An empty `text` sends no key, so
    // whatever the box held stays there.
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
}

void NewCsa::typeAndLeave(QLineEdit* box, const QString& text) {
    type(box, text);
    leave(box);
}

void NewCsa::leave(QLineEdit* box) {
    // Does nothing when the focus is already elsewhere, so a box is not left twice.
    if (box->hasFocus())
        m_parking->setFocus(Qt::TabFocusReason);
}

void NewCsa::enterDateAndEmployee(const QString& date, const QString& employee) {
    // The date has to come first, because a new date empties the employee and what depends on it.
    typeAndLeave(window().depDtServico, date);
    typeAndLeave(window().dbeCdFunc, employee);
}

void NewCsa::enterUpToClient(const QString& client) {
    enterDateAndEmployee();
    typeAndLeave(window().dbeCdCliente, client);
}

QStringList NewCsa::search(TBtnPesquisa* button, int pickRow) {
    QStringList shown;
    QObject listWatch;
    // The click on the button does not return until the list is closed, so the code that reads and
    // closes the list must be registered beforehand.
    whenModal(&listWatch, [&shown, pickRow](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        auto* grid = modal->findChild<TDBGrid*>(QStringLiteral("dbgPesquisa"));
        if (!dialog || !grid) {
            // An unexpected modal window is closed as well, or the click below would never return.
            modal->close();
            QTest::qFail("the search list is not the modal window", __FILE__, __LINE__);
            return;
        }
        const int rows = grid->model()->rowCount();
        for (int row = 0; row < rows; ++row)
            shown << grid->model()->index(row, 0).data().toString();
        // A negative or too large `pickRow` dismisses the list without choosing. The texts of the
        // first column are returned either way, so a test can look at the list alone.
        if (pickRow < 0 || pickRow >= rows) {
            dialog->reject();
            return;
        }
        grid->setCurrentIndex(grid->model()->index(pickRow, 0));
        dialog->accept();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // The window manager gives the window back its activation once a list closes.
    window().activateWindow();
    // The lambda is needed because QVERIFY returns without a value, which a function returning
    // QStringList does not allow.
    [&] { QVERIFY(QTest::qWaitForWindowActive(&window())); }();
    return shown;
}

void NewCsa::write(const QString& field, const QString& value) {
    // Goes straight to the record, without the key and focus events that type() and leave()
    // produce.
    record().field(field).setAsString(value);
}

} // namespace insertion
