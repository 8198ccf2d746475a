/*
 * Builds the rows that the database tests start from: insertReferenceRows stores the linked base
 * data, while validServiceRecord and validActivity only return maps that the caller may alter and
 * pass to insertRow. Rows go in with the referred ones first, such as proposal, version and then
 * contracted service, because the database checks references. Both maps start from the same key,
 * so the activity belongs to the service record, which must be stored before it.
 */
#include "reference_rows.h"

#include "csa/serverdb/operators.h"
#include "csa/serverdb/sql_query.h"

#include <QStringList>

using namespace csa::serverdb;

namespace {

// Reads the literal as UTF-8, so names such as João keep their accents. Codes stay text and with
// it their leading zeros.
QVariant s(const char* text) {
    return QString::fromUtf8(text);
}

// The key of the valid CSA, and of its activity.
QVariantMap validKey() {
    return {{"CDEMPRESA", s("01")},
            {"CDFUNC", s("0000000001")},
            {"CDCLIENTE", s("00000001")},
            {"DTSERVPREST", s("2026-12-01T00:00:00.000")},
            {"NRSERVPREST", s("00001")}};
}

} // namespace

// Names cannot be bound in SQL, so they are joined into the text, while the values go through
// placeholders. keys() and values() of a QVariantMap follow the same key order, which pairs them
// up: NMFUNC and CDFUNC, given in that order, become (CDFUNC,NMFUNC) VALUES (?,?) with the values
// in the same order. A column missing from the map is left out of the statement.
void insertRow(const QSqlDatabase& db, const QString& table, const QVariantMap& values) {
    const QStringList columns = values.keys();
    const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                        columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                        QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    runQuery(db, sql, values.values());
}

// Call it once for each database: a second call throws, at the latest on the client registration
// that is already in use.
void insertReferenceRows(const QSqlDatabase& db) {
    insertRow(db, QStringLiteral("FUNCIONARIO"),
              {{"CDFUNC", s("0000000001")}, {"CDEMPRESA", s("01")}, {"NMFUNC", s("Ana Lima")}});
    // Company 02 exists only with this employee, so a record that pairs it with employee
    // 0000000001 fails on the pair.
    insertRow(db, QStringLiteral("FUNCIONARIO"),
              {{"CDFUNC", s("0000000002")}, {"CDEMPRESA", s("02")}, {"NMFUNC", s("João Dias")}});
    insertRow(db, QStringLiteral("CLIENTE"),
              {{"CDCLIENTE", s("00000001")},
               {"NRINSJURCLIE", s("11222333000181")},
               {"IDTPIJURCLIE", s("J")},
               {"NMFANTCLIE", s("Cerâmica Horizonte")}});
    insertRow(db, QStringLiteral("CLIENTE"),
              {{"CDCLIENTE", s("00000002")},
               {"NRINSJURCLIE", s("52998224725")},
               {"IDTPIJURCLIE", s("F")},
               {"NMFANTCLIE", s("Márcia Nunes")}});
    // Both clients get the same branch and representative codes. A service record moved to the
    // second client therefore still finds them, and can fail on its proposal alone.
    for (const char* client : {"00000001", "00000002"}) {
        insertRow(db, QStringLiteral("LICENCAUSO"),
                  {{"CDCLIENTE", s(client)}, {"NRLICENCAUSO", s("0000000001")}, {"NMFANTLUSO", s("Matriz")}});
        insertRow(db, QStringLiteral("INTECLIE"),
                  {{"CDCLIENTE", s(client)}, {"CDINTECLIE", s("01")}, {"NMINTECLIE", s("Paulo Rocha")}});
    }
    insertRow(db, QStringLiteral("ATIVGERALCSA"),
              {{"CDATIVGERALCSA", s("0001")},
               {"NMATIVGERALCSA", s("Almoço")},
               {"IDATIVGERALCSA", s("A")},
               {"IDATIVCSAFATURA", s("N")}});
    insertRow(db, QStringLiteral("TIPOSERV"), {{"CDTIPOSERV", s("001")}, {"NMTIPOSERV", s("Consultoria")}});
    // Type 002 exists but is not contracted in the version below, which lets a test tell an
    // uncontracted type from an unknown one.
    insertRow(db, QStringLiteral("TIPOSERV"), {{"CDTIPOSERV", s("002")}, {"NMTIPOSERV", s("Treinamento")}});
    insertRow(db, QStringLiteral("PROPOSTAKOV"),
              {{"NRPROPOSKOV", s("0000000100")},
               {"CDCLIENTE", s("00000001")},
               {"DTPROPOSKOV", s("2026-01-05T00:00:00.000")}});
    insertRow(db, QStringLiteral("VERPROPKOV"),
              {{"NRPROPOSKOV", s("0000000100")},
               {"NRVERPROPKOV", s("01")},
               {"DSREFEPROPOSKOV", s("Implantação")},
               {"DTVERPROPKOV", s("2026-01-05T00:00:00.000")}});
    insertRow(db, QStringLiteral("SERVPROPKOV"),
              {{"NRPROPOSKOV", s("0000000100")},
               {"NRVERPROPKOV", s("01")},
               {"NRSEQAGESERV", s("001")},
               {"NRSERVCONT", s("001")},
               {"CDTIPOSERV", s("001")},
               {"CDSERVCONT", s("SC001")}});
    // PRJ1 goes to the first client and PRJ2 to the second. The comparison with QLatin1String
    // looks at the characters, not at the pointers.
    for (const char* project : {"PRJ1", "PRJ2"}) {
        insertRow(db, QStringLiteral("PROJETO"),
                  {{"CDPROJETO", s(project)},
                   {"CDFILIAL", s("0001")},
                   {"NMPROJETO", s("Portal do Cliente")},
                   {"CDCLIENTE", s(project == QLatin1String("PRJ1") ? "00000001" : "00000002")}});
        insertRow(db, QStringLiteral("BASELINEPROJ"),
                  {{"CDPROJETO", s(project)},
                   {"NRBASELINEPR", s("001")},
                   {"DTBASELINEPR", s("2026-02-01T00:00:00.000")}});
    }
    insertRow(db, QStringLiteral("ITCRONPRJ"),
              {{"CDFILIAL", s("0001")},
               {"CDPROJETO", s("PRJ1")},
               {"NRBASELINEPR", s("001")},
               {"CDVERCRONPRJ", s("001")},
               {"CDSEQCRONPRJ", s("00001")},
               {"DSITCRONOPRJ", s("Levantamento")},
               {"DTINIITCRPRJ", s("2026-11-01T00:00:00.000")},
               {"DTFINITCRPRJ", s("2026-12-20T00:00:00.000")},
               {"VRPERCONCPRJ", 40.0},
               {"CDFUNC", s("0000000001")}});
    insertRow(db, QStringLiteral("GRUPOPER"), {{"CDGRUPOPER", s("G1")}, {"NMGRUPOPER", s("Grupo Um")}});
    // Goes through the store, which takes the plain password, so no salt or hash has to be made up
    // here. The service record names OPER1 twice.
    OperatorStore(db, 1000).createOperator(QStringLiteral("OPER1"), QStringLiteral("Operador Um"),
                                           QStringLiteral("senha-de-teste"));
}

// The second shift ends after midnight: 08:00 to 12:00 is 4 hours and 13:00 to 01:30 is 12.5,
// together the 16.5 in QTHRAPROFATU. The verdict NC needs the observation, the auditor and the
// audit time that come with it.
QVariantMap validServiceRecord() {
    QVariantMap row = validKey();
    row.insert({{"DTHRENTR1TUR", s("2026-12-01T08:00:00.000")},
                {"DTHRSAID1TUR", s("2026-12-01T12:00:00.000")},
                {"DTHRENTR2TUR", s("2026-12-01T13:00:00.000")},
                {"DTHRSAID2TUR", s("2026-12-02T01:30:00.000")},
                {"NRLICENCAUSO", s("0000000001")},
                {"CDINTECLIE", s("01")},
                {"NRPROPOSKOV", s("0000000100")},
                {"NRVERPROPKOV", s("01")},
                {"CDTIPOSERV", s("001")},
                {"NRSEQAGESERV", s("001")},
                {"NRSERVCONT", s("001")},
                {"CDFILIAL", s("0001")},
                {"CDPROJETO", s("PRJ1")},
                {"NRBASELINEPR", s("001")},
                {"IDSITSERVPREST", s("P")},
                {"QTHRAPROFATU", 16.5},
                {"DTINCLUSAOCSA", s("2026-12-01T18:00:00.000")},
                {"CDOPERINCLCSA", s("OPER1")},
                {"IDRESUAUDITCSA", s("NC")},
                {"DSOBSAUDITCSA", s("Horário divergente.")},
                {"CDOPERAUDITCSA", s("OPER1")},
                {"DTHRAUDITCSA", s("2026-12-03T10:00:00.000")}});
    return row;
}

// Refers to a schedule item through its five columns and leaves CDATIVGERALCSA out, since an
// activity may have one or the other but not both.
QVariantMap validActivity() {
    QVariantMap row = validKey();
    row.insert({{"DTHRINIAPROCSA", s("2026-12-01T08:00:00.000")},
                {"DTHRFIMAPROCSA", s("2026-12-01T09:59:00.000")},
                {"VRPERCCONCL", 50.0},
                {"CDFILIAL", s("0001")},
                {"CDPROJETO", s("PRJ1")},
                {"NRBASELINEPR", s("001")},
                {"CDVERCRONPRJ", s("001")},
                {"CDSEQCRONPRJ", s("00001")},
                {"IDCSAFATURADA", s("S")}});
    return row;
}
