/*
 * Supplies the SQL texts of the service records, so that callers share one wording and one column
 * order. Apart from servPresList(), whose text depends on its filter, each text is assembled on
 * first use in a function-local static and handed out by reference, which C++ makes safe when
 * several threads ask at once. lockedSelect() and auditUpdate() take their columns from
 * lockedFields() and writableFields(), so whoever reads the results or binds the values must
 * follow the order of those lists. Key values are never written into a text; they are bound after
 * it.
 */
#include "csa/methods/statements.h"

#include "csa/serverdb/operators.h"
#include "csa_key.h"
#include "service_filter.h"
#include "servpres_fields.h"
#include "servpres_list.h"
#include "servpres_values.h"

namespace csa::methods::statements {

namespace {

// An empty key is enough here: only the wording of the condition is wanted, and the caller binds
// the values of the real key.
QString keyCondition(const char* alias) {
    return CsaKey().condition(QLatin1String(alias));
}

} // namespace

BoundStatement servPresList(QDate first, QDate last) {
    // The text and its values must come from the same filter, so that placeholders and values
    // agree in number and order.
    const ServiceFilter filter{first, last, {}, {}};
    return {servPresListSelect(filter), filter.values()};
}

// The left join keeps the service row when it has no description: a NULL DSSERVPREST then means
// "no description", while no row at all means that the key matches nothing.
const QString& descriptionSelect() {
    static const QString sql =
        QStringLiteral("SELECT S.CDCLIENTE, S.DTSERVPREST, S.CDEMPRESA, S.CDFUNC, D.DSSERVPREST"
                       " FROM SERVPREST S LEFT JOIN DESCSERVPREST D"
                       " ON D.CDEMPRESA = S.CDEMPRESA AND D.CDFUNC = S.CDFUNC"
                       " AND D.CDCLIENTE = S.CDCLIENTE AND D.DTSERVPREST = S.DTSERVPREST"
                       " AND D.NRSERVPREST = S.NRSERVPREST WHERE ") +
        keyCondition("S");
    return sql;
}

const QString& horarioSelect() {
    static const QString sql =
        QStringLiteral("SELECT S.DTHRENTR1TUR, S.DTHRSAID1TUR, S.DTHRENTR2TUR, S.DTHRSAID2TUR,"
                       " S.DTHRENTR1FAT, S.DTHRSAID1FAT, S.DTHRENTR2FAT, S.DTHRSAID2FAT,"
                       " S.QTHRAPROFATU FROM SERVPREST S WHERE ") +
        keyCondition("S");
    return sql;
}

// An activity without a description of its own shows the name of its schedule item or general activity.
const QString& activitiesSelect() {
    // NULLIF turns an empty description into NULL, without which COALESCE would stop at the empty
    // text. With DSATIVCSA '' and no schedule item, the result is G.NMATIVGERALCSA. Both joins are
    // left joins, so an activity that lacks either partner is still listed.
    static const QString sql =
        QStringLiteral(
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
        keyCondition("A") + QStringLiteral(" ORDER BY A.DTHRINIAPROCSA");
    return sql;
}

// The stored columns as the service list shows them (the representative's name falls back to the
// registered one), so that they compare with what the client read.
const QString& lockedSelect(bool locksRows) {
    // Column i of the result is lockedFields()[i], including the replaced NMINTCLIENTE, so values
    // can be matched to fields by position.
    static const QString select = []() -> QString {
        QStringList columns;
        for (const QString& field : lockedFields())
            columns.append(field == QLatin1String("NMINTCLIENTE")
                               ? QStringLiteral("COALESCE(S.NMINTCLIENTE, I.NMINTECLIE)")
                               : QStringLiteral("S.") + field);
        return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
               QStringLiteral(" FROM SERVPREST S LEFT JOIN INTECLIE I ON I.CDCLIENTE = S.CDCLIENTE"
                              " AND I.CDINTECLIE = S.CDINTECLIE WHERE ") +
               keyCondition("S");
    }();
    static const QString locking = select + QStringLiteral(" FOR UPDATE OF S");
    return locksRows ? locking : select;
}

const QString& rightsSelect() {
    static const QString sql = serverdb::OperatorStore::authorisationSelect();
    return sql;
}

// Changes the row only while it still has the version that the caller read. If two writers both
// read version 4, the first update makes it 5 and the second, still binding 4, changes 0 rows, so
// the caller must check the row count. Bind the writable fields first, then the operator, the
// time, the key and last the version read.
const QString& auditUpdate() {
    static const QString sql =
        QStringLiteral("UPDATE SERVPREST SET ") + assignmentList(writableFields()) +
        QStringLiteral(", CDOPERALTERCSA = ?, DTHRALTERCSA = ?, NRVERSAOCSA = NRVERSAOCSA + 1 WHERE ") +
        keyCondition("SERVPREST") + QStringLiteral(" AND NRVERSAOCSA = ?");
    return sql;
}

// The version comes last, so its index equals the number of stored fields.
const QStringList& lockedFields() {
    static const QStringList fields = servPresStoredFields() + QStringList{QStringLiteral("NRVERSAOCSA")};
    return fields;
}

// Everything but the key, the server-owned fields and the names.
const QStringList& writableFields() {
    static const QStringList fields = [] {
        QStringList names;
        for (const QString& field : servPresStoredFields()) {
            const FieldRole role = servPresRole(field);
            // Selection goes by role, in stored order: a field with another role stays out of the
            // update, except CDFILIAL, which is taken by name.
            if (role == FieldRole::Audit || role == FieldRole::AuditStamp || role == FieldRole::Reference ||
                role == FieldRole::InsertReference || field == QLatin1String("CDFILIAL"))
                names.append(field);
        }
        return names;
    }();
    return fields;
}

} // namespace csa::methods::statements
