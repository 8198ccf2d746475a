/*
 * Runs the audit report against a freshly filled database, on SQLite and on PostgreSQL, and checks
 * which clients come out for given filter lists. AuditedCsas migrates and fills the database, then
 * opens the general database over it. The report engine reads through that connection, so the
 * fixture has to exist before prepare() and outlive the engine. The filter enters through the
 * engine's beforeGetQueryParams hook, and clientsListed() reduces the finished document to sorted
 * client names for the comparison.
 */
#include "csa/data/datetime.h"
#include "csa/lib/dbgeral.h"
#include "csa/report/report_document.h"
#include "csa/report/treportdesignerdialog.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/operators.h"
#include "csa/serverdb/sql_values.h"
#include "general_on_server.h"
#include "reference_rows.h"
#include "test_database.h"

#include <QTest>
#include <algorithm>

using namespace csa;

namespace {

const QString kAuditor = QStringLiteral("AUDITORA");
const QString kAna = QStringLiteral("0000000001");
const QString kBruno = QStringLiteral("0000'00002"); // a quote in the code

// Client codes with a quote and with LIKE's wildcards, beside codes those wildcards would match.
const std::pair<const char*, const char*> kClients[] = {
    {"0001", "Cliente Simples"}, {"A_1", "Cliente Sublinhado"}, {"AX1", "Cliente Xis"},
    {"10%", "Cliente Cento"},    {"10X", "Cliente Dez"},        {"O'B", "Cliente Aspas"},
};

// A wall-clock time of 2026 in the form the database stores. The time defaults to midnight, so
// moment(4, 1) is the first instant after March.
QVariant moment(int month, int day, int hour = 0, int minute = 0) {
    return serverdb::timestampValue(wallClock(QDate(2026, month, day), QTime(hour, minute)));
}

// A migrated database holding one CSA of each client audited by Ana on 10/03/2026, one of Bruno's
// audited on the evening of 31/03, audits just before and after March and a CSA never audited; the general
// database reads it.
class AuditedCsas {
public:
    explicit AuditedCsas(serverdb::Backend backend)
        : database(backend) {
        const QSqlDatabase db = database.db();
        serverdb::migrate(db);
        serverdb::OperatorStore(db, 1000).createOperator(kAuditor, QStringLiteral("Auditora Lima"),
                                                         QStringLiteral("senha-de-teste"));
        for (const auto& [code, name] : {std::pair{kAna, "Ana Lima"}, std::pair{kBruno, "Bruno D'Ávila"}})
            insertRow(
                db, QStringLiteral("FUNCIONARIO"),
                {{"CDFUNC", code}, {"CDEMPRESA", QStringLiteral("01")}, {"NMFUNC", QString::fromUtf8(name)}});
        // Gives each client its own 11-digit registration number, padded with zeros: the first one
        // gets 00000000001.
        int number = 0;
        for (const auto& [code, name] : kClients)
            insertRow(db, QStringLiteral("CLIENTE"),
                      {{"CDCLIENTE", QString::fromUtf8(code)},
                       {"NRINSJURCLIE", QStringLiteral("%1").arg(++number, 11, 10, QLatin1Char('0'))},
                       {"IDTPIJURCLIE", QStringLiteral("F")},
                       {"NMFANTCLIE", QString::fromUtf8(name)}});
        // Six audits inside March, one for each client. Bruno's below is the seventh; the other
        // three rows fall outside the period or have no audit time, so they must not be listed.
        for (const auto& [code, name] : kClients)
            addCsa(kAna, QString::fromUtf8(code), QStringLiteral("CO"), moment(3, 10, 10));
        addCsa(kBruno, QStringLiteral("0001"), QStringLiteral("NC"), moment(3, 31, 18, 30));
        addCsa(kAna, QStringLiteral("0001"), QStringLiteral("CO"), moment(2, 28, 23, 59));
        addCsa(kAna, QStringLiteral("AX1"), QStringLiteral("NC"), moment(4, 1));
        addCsa(kAna, QStringLiteral("10X"), QString(), QVariant());
        // Opened last, once the schema and the rows are in place, because this connection is
        // read-only.
        test::openGeneralDatabase(database.settings());
    }
    // The destructor body runs before the members are destroyed, so the connection is closed while
    // the database it reads still exists.
    ~AuditedCsas() { dbgeral::close(); }

    TestDatabase database;

private:
    // Every CSA has the same service date, 20/02, so the audit time alone places a row inside or
    // outside the period. The running number keeps apart rows that share employee, client and
    // date: the first is 00001, the tenth 00010. An empty verdict also leaves the auditing
    // operator null.
    void addCsa(const QString& employee, const QString& client, const QString& verdict, const QVariant& at) {
        ++m_csas;
        insertRow(
            database.db(), QStringLiteral("SERVPREST"),
            {{"CDEMPRESA", QStringLiteral("01")},
             {"CDFUNC", employee},
             {"CDCLIENTE", client},
             {"DTSERVPREST", moment(2, 20)},
             {"NRSERVPREST", QStringLiteral("%1").arg(m_csas, 5, 10, QLatin1Char('0'))},
             {"DTINCLUSAOCSA", moment(2, 20, 18)},
             {"CDOPERINCLCSA", kAuditor},
             {"IDRESUAUDITCSA", serverdb::optionalText(verdict)},
             {"DSOBSAUDITCSA", serverdb::optionalText(
                                   verdict == QLatin1String("NC") ? QStringLiteral("Sem visto") : QString())},
             {"CDOPERAUDITCSA", verdict.isEmpty() ? QVariant() : QVariant(kAuditor)},
             {"DTHRAUDITCSA", at}});
    }

    int m_csas = 0;
};

// The client of each row the report lists, sorted.
QStringList clientsListed(const report::Document& document) {
    // An item counts when its whole text equals a client's name, so titles and other columns are
    // ignored. Repeats are kept, one name per matching item, and sorting makes the result
    // independent of the order in which the report prints its rows.
    QStringList names;
    for (const report::DocumentPage& page : document.pages)
        for (const report::DocumentItem& item : page.items)
            if (std::any_of(std::cbegin(kClients), std::cend(kClients), [&item](const auto& client) {
                    return item.text == QString::fromUtf8(client.second);
                }))
                names << item.text;
    names.sort();
    return names;
}

} // namespace

class TestAuditReportLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The filter's lists (flag "T": every code) and the audit period of March reach the audit report's
    // query as bound values: a quote or a LIKE wildcard in a code or in a list neither breaks the query
    // nor makes it select more than the codes the list names.
    void listsSelectTheirCodesOnly_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("clientFlag");
        QTest::addColumn<QString>("clients");
        QTest::addColumn<QString>("employeeFlag");
        QTest::addColumn<QString>("employees");
        QTest::addColumn<QStringList>("listed");
        // The seven audits of March. Cliente Simples appears twice because Ana and Bruno each
        // audited a CSA of client 0001.
        const QStringList all{"Cliente Aspas",   "Cliente Cento",      "Cliente Dez", "Cliente Simples",
                              "Cliente Simples", "Cliente Sublinhado", "Cliente Xis"};
        // A list wraps each code in underscores and separates codes with commas, so "___" names
        // the code "_" and "_A_1_" the code "A_1". Lists that hold no code select everything, even
        // without the flag "T". The expected names must be in sorted order, as clientsListed()
        // returns them.
        const struct {
            const char* tag;
            const char* clientFlag;
            const char* clients;
            const char* employeeFlag;
            const char* employees;
            QStringList listed;
        } cases[] = {
            {"every code", "T", " ", "T", " ", all},
            {"lists without codes", " ", " ", " ", "_,_", all},
            {"one client", " ", "_0001_", "T", " ", {"Cliente Simples", "Cliente Simples"}},
            {"two clients",
             " ",
             "_10%_,_0001_",
             "T",
             " ",
             {"Cliente Cento", "Cliente Simples", "Cliente Simples"}},
            {"quote in a code", " ", "_O'B_", "T", " ", {"Cliente Aspas"}},
            {"underscore in a code", " ", "_A_1_", "T", " ", {"Cliente Sublinhado"}},
            {"a code an underscore would match", " ", "_AX1_", "T", " ", {"Cliente Xis"}},
            {"percent in a code", " ", "_10%_", "T", " ", {"Cliente Cento"}},
            {"a code a percent would match", " ", "_10X_", "T", " ", {"Cliente Dez"}},
            {"wildcards as codes", " ", "_%_,___,_%1_", "T", " ", {}},
            {"another letter case", " ", "_ax1_", "T", " ", {}},
            {"quote closing the list", " ", "_O'B_') OR ('1'='1", "T", " ", {}},
            {"quote in an employee's code", "T", " ", " ", "_0000'00002_", {"Cliente Simples"}},
            {"both lists", " ", "_0001_,_AX1_", " ", "_0000000001_", {"Cliente Simples", "Cliente Xis"}},
        };
        for (const char* backend : {"sqlite", "postgresql"})
            for (const auto& row : cases)
                QTest::addRow("%s: %s", backend, row.tag)
                    << QString::fromLatin1(backend) << QString::fromUtf8(row.clientFlag)
                    << QString::fromUtf8(row.clients) << QString::fromUtf8(row.employeeFlag)
                    << QString::fromUtf8(row.employees) << row.listed;
    }

    void listsSelectTheirCodesOnly() {
        FETCH_BACKEND(backend);
        QFETCH(QString, clientFlag);
        QFETCH(QString, clients);
        QFETCH(QString, employeeFlag);
        QFETCH(QString, employees);
        QFETCH(QStringList, listed);
        AuditedCsas fixture(backend);
        TReportDesignerDialog engine;
        // The hook has to be in place before prepare(). It captures the fetched values by
        // reference, which holds because they are declared before the engine and outlive it.
        engine.beforeGetQueryParams = [&](ReportParams& params) {
            params.ParamByName(QStringLiteral("P_TCDCLIENTE")).setAsString(clientFlag);
            params.ParamByName(QStringLiteral("P_CDCLIENTE")).setAsString(clients);
            params.ParamByName(QStringLiteral("P_TCDFUNC")).setAsString(employeeFlag);
            params.ParamByName(QStringLiteral("P_CDFUNC")).setAsString(employees);
            params.ParamByName(QStringLiteral("P_DATAINIAUD")).setAsDateTime(wallClock(QDate(2026, 3, 1)));
            // The final date is given as midnight, yet Bruno's audit at 18:30 on 31/03 is expected
            // in the list and the one at 00:00 on 01/04 is not: the period covers its whole last
            // day.
            params.ParamByName(QStringLiteral("P_DATAFINAUD")).setAsDateTime(wallClock(QDate(2026, 3, 31)));
        };
        const report::Document document = engine.prepare(QStringLiteral("KOV01506.QR2"));
        QCOMPARE(clientsListed(document), listed);
        // Catches rows that clientsListed() cannot see, such as one printed without a known client
        // name.
        QCOMPARE(document.rowCount, listed.size());
    }
};

QTEST_MAIN(TestAuditReportLists)
#include "tst_audit_report_lists.moc"
