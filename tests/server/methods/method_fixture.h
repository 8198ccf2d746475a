#pragma once

#include "csa/data/packet.h"
#include "csa/net/call.h"
#include "csa/net/transport.h"
#include "csa/serverdb/backend.h"
#include "csa/service/module_server.h"
#include "test_database.h"

#include <QDateTime>
#include <QTest>
#include <atomic>
#include <memory>

// Fixture of the method tests: a fresh migrated database on one backend with a handful of rows, and the
// module served on a free loopback port with a fixed wall clock (now()). Clients connect over TCP.
namespace methodstest {

// The server's wall clock: Thursday, 10 December 2026, 15:30.
QDateTime now();
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0);

inline const QString kPassword = QStringLiteral("senha-de-teste");
// Operators: AUDITOR and AUDITOR2 hold "AUDP", GESTOR holds "ACSA", PLAIN holds nothing.
inline const QString kAuditor = QStringLiteral("AUDITOR");
inline const QString kAuditor2 = QStringLiteral("AUDITOR2");
inline const QString kManager = QStringLiteral("GESTOR");
inline const QString kPlain = QStringLiteral("PLAIN");

// Employees (all of company "01"): ANA and BRUNO active, CARLA dismissed. Clients: HORIZONTE (company)
// and MARCIA (person).
inline const QString kAna = QStringLiteral("0000000001");
inline const QString kBruno = QStringLiteral("0000000002");
inline const QString kCarla = QStringLiteral("0000000003");
inline const QString kHorizonte = QStringLiteral("00000001");
inline const QString kMarcia = QStringLiteral("00000002");

// One connection to the server, used synchronously.
class ModuleClient {
public:
    explicit ModuleClient(quint16 port);
    ~ModuleClient();

    csa::CallReply signOn(const QString& operatorCode, const QString& password);
    csa::CallReply resume(const QByteArray& token);
    // With `onPart`, a long packet result may come in parts (see csa::TNetConnection::call).
    csa::CallReply call(const QString& method, const QCborArray& args, csa::PartSink onPart = {});
    const QByteArray& token() const { return m_token; }

private:
    std::unique_ptr<csa::Transport> m_transport;
    qint64 m_lastId = 0;
    QByteArray m_token;
};

class ServerFixture {
public:
    explicit ServerFixture(csa::serverdb::Backend backend);
    ~ServerFixture();

    QSqlDatabase db() const { return m_database.db(); }
    const csa::serverdb::DatabaseSettings& settings() const { return m_database.settings(); }
    quint16 port() const { return m_server->port(); }
    // Moves the sessions' clock forward.
    void advanceSessionClock(qint64 seconds) { *m_utcOffsetSeconds += seconds; }

    // A new connection, not signed on.
    std::unique_ptr<ModuleClient> connect() const;
    // A new connection signed on as the operator; throws std::runtime_error when the sign-on is refused.
    std::unique_ptr<ModuleClient> client(const QString& operatorCode) const;

private:
    TestDatabase m_database;
    std::shared_ptr<std::atomic<qint64>> m_utcOffsetSeconds = std::make_shared<std::atomic<qint64>>(0);
    std::unique_ptr<csa::service::ModuleServer> m_server;
};

// A data packet of a reply, its values reached by field name.
class Table {
public:
    explicit Table(const QCborValue& result);
    explicit Table(const csa::DataPacket& packet);

    const csa::FieldDefs& fields() const { return m_fields; }
    qsizetype size() const { return m_rows.size(); }
    const QList<QVariantList>& rows() const { return m_rows; }
    QVariant value(qsizetype row, const QString& field) const;
    QString text(qsizetype row, const QString& field) const { return value(row, field).toString(); }
    QStringList column(const QString& field) const;
    int indexOf(const QString& field) const;

private:
    csa::FieldDefs m_fields;
    QList<QVariantList> m_rows;
};

// The backends every test runs on, as data-row names: "sqlite", "postgresql".
QStringList backendNames();
// A data row "<backend>: <name>" with its first column, backendName, filled.
QTestData& backendRow(const QString& backend, const char* name);

// Argument values as the client sends them.
QCborValue dateArg(const QDateTime& value);
QCborValue dateArg(int year, int month, int day);

// The service list of one day, as the client reads it before changing it; throws when refused.
Table listOf(ModuleClient& client, const QDate& day);
// The row of the list that belongs to the employee; throws when there is none.
qsizetype rowOf(const Table& table, const QString& employee);

// Inserts a row into a table of the fixture database (column names from the test).
void insert(const QSqlDatabase& db, const QString& table, const QVariantMap& values);
// One value of the database, for checks after a call.
QVariant stored(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
qint64 count(const QSqlDatabase& db, const QString& table);

} // namespace methodstest

// Each evaluates the call once.
#define QVERIFY_OK(call)                                                                                     \
    do {                                                                                                     \
        const csa::CallReply checkedReply = (call);                                                          \
        QVERIFY2(checkedReply.ok,                                                                            \
                 qPrintable(checkedReply.errorCode + QStringLiteral(": ") + checkedReply.errorMessage));     \
    } while (false)

#define QVERIFY_REFUSED(call, code)                                                                          \
    do {                                                                                                     \
        const csa::CallReply checkedReply = (call);                                                          \
        QVERIFY2(!checkedReply.ok, "the call should have been refused");                                     \
        QCOMPARE(checkedReply.errorCode, QString::fromLatin1(code));                                         \
    } while (false)
