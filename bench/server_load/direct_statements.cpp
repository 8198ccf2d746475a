/*
 * Builds the SQL texts of the audit cycle with "?" placeholders for the values. Two things tie
 * them together: the key condition, which fixes the order of the five key values, and the two
 * field lists. storedFields gives the columns of lockedSelect, so a field's index in the list is
 * its column in the row; writableFields gives the first assignments of auditUpdate. Whoever
 * changes a list or the condition changes the order in which values must be read or bound.
 */
#include "direct_statements.h"

namespace direct {

namespace {

// Five placeholders in a fixed order; callers bind the key by position, so reordering these
// comparisons would silently match other values.
const char kKeyCondition[] = "%1.CDEMPRESA = ? AND %1.CDFUNC = ? AND %1.CDCLIENTE = ? AND %1.DTSERVPREST = ? "
                             "AND %1.NRSERVPREST = ?";

// QString::arg replaces every %1 at once, so the alias "S" gives "S.CDEMPRESA = ? AND S.CDFUNC =
// ?" and so on.
QString keyCondition(const char* alias) {
    return QString::fromLatin1(kKeyCondition).arg(QLatin1String(alias));
}

} // namespace

// The left join keeps a CSA that has no description: its row comes back with a null DSSERVPREST
// instead of vanishing.
QByteArray descriptionSelect() {
    return (QStringLiteral("SELECT S.CDCLIENTE, S.DTSERVPREST, S.CDEMPRESA, S.CDFUNC, D.DSSERVPREST"
                           " FROM SERVPREST S LEFT JOIN DESCSERVPREST D"
                           " ON D.CDEMPRESA = S.CDEMPRESA AND D.CDFUNC = S.CDFUNC"
                           " AND D.CDCLIENTE = S.CDCLIENTE AND D.DTSERVPREST = S.DTSERVPREST"
                           " AND D.NRSERVPREST = S.NRSERVPREST WHERE ") +
            keyCondition("S"))
        .toUtf8();
}

// Nine columns from SERVPREST alone: four times of the shifts, their four FAT counterparts and
// QTHRAPROFATU.
QByteArray horarioSelect() {
    return (QStringLiteral("SELECT S.DTHRENTR1TUR, S.DTHRSAID1TUR, S.DTHRENTR2TUR, S.DTHRSAID2TUR,"
                           " S.DTHRENTR1FAT, S.DTHRSAID1FAT, S.DTHRENTR2FAT, S.DTHRSAID2FAT,"
                           " S.QTHRAPROFATU FROM SERVPREST S WHERE ") +
            keyCondition("S"))
        .toUtf8();
}

// The first column takes the activity's own text, else the one from ITCRONPRJ, else the one from
// ATIVGERALCSA. NULLIF turns an empty text into null, as COALESCE would otherwise stop at it. Both
// joins are left joins, so an activity that matches neither table is still listed.
QByteArray activitiesSelect() {
    return (QStringLiteral(
                "SELECT COALESCE(NULLIF(A.DSATIVCSA, ''), R.DSITCRONOPRJ, G.NMATIVGERALCSA),"
                " A.DTHRINIAPROCSA, A.DTHRFIMAPROCSA, A.VRPERCCONCL, A.CDEMPRESA, A.CDFUNC, A.CDCLIENTE,"
                " A.DTSERVPREST, A.CDFILIAL, A.CDPROJETO, A.NRBASELINEPR, A.CDVERCRONPRJ,"
                " A.CDSEQCRONPRJ, A.CDATIVGERALCSA, A.IDCSAFATURADA, A.NRSERVPREST,"
                " COALESCE(A.IDATIVGERALCSA, G.IDATIVGERALCSA)"
                " FROM ATIVCSA A"
                " LEFT JOIN ITCRONPRJ R ON R.CDFILIAL = A.CDFILIAL AND R.CDPROJETO = A.CDPROJETO"
                " AND R.NRBASELINEPR = A.NRBASELINEPR AND R.CDVERCRONPRJ = A.CDVERCRONPRJ"
                " AND R.CDSEQCRONPRJ = A.CDSEQCRONPRJ"
                " LEFT JOIN ATIVGERALCSA G ON G.CDATIVGERALCSA = A.CDATIVGERALCSA WHERE ") +
            keyCondition("A") + QStringLiteral(" ORDER BY A.DTHRINIAPROCSA"))
        .toUtf8();
}

// The order is a contract with the reader of lockedSelect, who finds a value by the field's index
// here. Built once, on first use, and shared from then on.
const QStringList& storedFields() {
    static const QStringList fields{
        QStringLiteral("DTSERVPREST"),    QStringLiteral("DTHRENTR1TUR"),   QStringLiteral("DTHRSAID1TUR"),
        QStringLiteral("DTHRENTR2TUR"),   QStringLiteral("DTHRSAID2TUR"),   QStringLiteral("DTHRENTR1FAT"),
        QStringLiteral("DTHRSAID1FAT"),   QStringLiteral("DTHRENTR2FAT"),   QStringLiteral("DTHRSAID2FAT"),
        QStringLiteral("DTINCLUSAOCSA"),  QStringLiteral("CDOPERINCLCSA"),  QStringLiteral("CDFUNC"),
        QStringLiteral("DSREFERENCIA"),   QStringLiteral("NRPROPOSKOV"),    QStringLiteral("NRVERPROPKOV"),
        QStringLiteral("NRLICENCAUSO"),   QStringLiteral("CDINTECLIE"),     QStringLiteral("NMINTCLIENTE"),
        QStringLiteral("CDTIPOSERV"),     QStringLiteral("CDCLIENTE"),      QStringLiteral("CDEMPRESA"),
        QStringLiteral("NRSEQAGESERV"),   QStringLiteral("NRSERVCONT"),     QStringLiteral("NRSEQUCHT"),
        QStringLiteral("IDSITSERVPREST"), QStringLiteral("CDPROJETO"),      QStringLiteral("NRBASELINEPR"),
        QStringLiteral("CDFILIAL"),       QStringLiteral("QTHRAPROFATU"),   QStringLiteral("QTHRAPRCOMIS"),
        QStringLiteral("QTHREXTRSERV"),   QStringLiteral("NRSERVPREST"),    QStringLiteral("IDRESUAUDITCSA"),
        QStringLiteral("DSOBSAUDITCSA"),  QStringLiteral("CDOPERAUDITCSA"), QStringLiteral("DTHRAUDITCSA"),
        QStringLiteral("NRVERSAOCSA")};
    return fields;
}

// Each of these is also in storedFields, so a writer can start from the row as read and replace
// only what changed. The key columns and the version are left out: the update uses them to find
// the row.
const QStringList& writableFields() {
    static const QStringList fields{
        QStringLiteral("DSREFERENCIA"),   QStringLiteral("NRPROPOSKOV"),   QStringLiteral("NRVERPROPKOV"),
        QStringLiteral("NRLICENCAUSO"),   QStringLiteral("CDINTECLIE"),    QStringLiteral("NMINTCLIENTE"),
        QStringLiteral("CDTIPOSERV"),     QStringLiteral("NRSEQAGESERV"),  QStringLiteral("NRSERVCONT"),
        QStringLiteral("CDPROJETO"),      QStringLiteral("NRBASELINEPR"),  QStringLiteral("CDFILIAL"),
        QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("DSOBSAUDITCSA"), QStringLiteral("CDOPERAUDITCSA"),
        QStringLiteral("DTHRAUDITCSA")};
    return fields;
}

QByteArray lockedSelect(bool locksRows) {
    QStringList columns;
    // One expression for each field keeps columns and list in step. A null NMINTCLIENTE is read as
    // the name found in INTECLIE, so a writer that puts the read values back stores that name.
    for (const QString& field : storedFields())
        columns.append(field == QLatin1String("NMINTCLIENTE")
                           ? QStringLiteral("COALESCE(S.NMINTCLIENTE, I.NMINTECLIE)")
                           : QStringLiteral("S.") + field);
    // The lock names S because PostgreSQL refuses FOR UPDATE on the nullable side of an outer
    // join, here INTECLIE. SQLite has no such clause, so the flag must be false there.
    return (QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM SERVPREST S LEFT JOIN INTECLIE I ON I.CDCLIENTE = S.CDCLIENTE"
                           " AND I.CDINTECLIE = S.CDINTECLIE WHERE ") +
            keyCondition("S") + (locksRows ? QStringLiteral(" FOR UPDATE OF S") : QString()))
        .toUtf8();
}

// An operator who holds the right through two groups gets two rows; test for none or some, not for
// exactly one.
QByteArray rightsSelect() {
    return "SELECT O.CDOPERADOR FROM OPERGRUPOP O "
           "JOIN GRUPOPER G ON G.CDGRUPOPER = O.CDGRUPOPER "
           "JOIN AUTGRUPOP A ON A.CDGRUPOPER = G.CDGRUPOPER "
           "WHERE O.CDOPERADOR = ? AND A.IDAUTGRUPOP = ?";
}

// Takes 24 values: 16 writable fields, the operator, the time, five key values and the version
// read.
QByteArray auditUpdate() {
    QStringList assignments;
    for (const QString& field : writableFields())
        assignments.append(field + QStringLiteral(" = ?"));
    // The version in the condition makes a stale write miss: if two writers read version 7, the
    // first update sets 8 and the second, still asking for 7, changes no row. The key is qualified
    // by the table name, since the update declares no alias.
    return (QStringLiteral("UPDATE SERVPREST SET ") + assignments.join(QStringLiteral(", ")) +
            QStringLiteral(", CDOPERALTERCSA = ?, DTHRALTERCSA = ?, NRVERSAOCSA = NRVERSAOCSA + 1 WHERE ") +
            keyCondition("SERVPREST") + QStringLiteral(" AND NRVERSAOCSA = ?"))
        .toUtf8();
}

} // namespace direct
