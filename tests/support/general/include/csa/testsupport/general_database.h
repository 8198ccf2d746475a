#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

namespace csa::test {

// A SQLite file in a temporary folder, made by `statements`, that the general database connection
// (dtmDBGeral) runs on while this lives. One lives at a time; a statement that fails fails the test.
class GeneralDatabase {
public:
    explicit GeneralDatabase(const QStringList& statements);
    ~GeneralDatabase();
    GeneralDatabase(const GeneralDatabase&) = delete;
    GeneralDatabase& operator=(const GeneralDatabase&) = delete;

    const QSqlDatabase& connection() const { return m_db; }

private:
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
};

// Operators of permissionTables() and what their groups hold.
inline const QString kAuditor = QStringLiteral("AUDITOR"); // AUDP
inline const QString kManager = QStringLiteral("GESTOR");  // ACSA
inline const QString kChief = QStringLiteral("CHEFE");     // ACSA and AUDP
inline const QString kClerk = QStringLiteral("OPER");      // neither

// The groups "AUDIT" (AUDP) and "GEST" (ACSA) and the operators above in them.
QStringList permissionTables();

// The catalogue of general activities, empty.
QString generalActivitiesTable();

} // namespace csa::test
