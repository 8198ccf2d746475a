/*
 * Builds four report packets over the service table, each from six arguments that reportFilter
 * turns into conditions. Three go through reportPacket, which joins select list, tables,
 * conditions and order into one statement and hands it to selectPacket with the filter's values;
 * GetPeriodo runs its own aggregate and writes a single row. Columns are matched to the layout's
 * fields by position, so the expressions have to follow the layout's order. A field the server
 * computes is selected as NULL and filled by a composer, which reads other columns of the same
 * row.
 */
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/methods/methods.h"
#include "csa/methods/server_connection.h"
#include "csa_texts.h"
#include "method_args.h"
#include "packet_rows.h"
#include "select_list.h"
#include "service_filter.h"
#include "service_joins.h"

namespace csa::methods {

// Every report covers the CSAs of the filter exactly as the service list does (reportFilter).

namespace {

// The contracted service (its contract code) and the description of each CSA.
const QString kServiceAndDescription = QStringLiteral(
    " LEFT JOIN SERVPROPKOV K ON K.NRPROPOSKOV = S.NRPROPOSKOV AND K.NRVERPROPKOV = S.NRVERPROPKOV"
    " AND K.NRSEQAGESERV = S.NRSEQAGESERV AND K.NRSERVCONT = S.NRSERVCONT"
    " LEFT JOIN DESCSERVPREST D ON D.CDEMPRESA = S.CDEMPRESA AND D.CDFUNC = S.CDFUNC"
    " AND D.CDCLIENTE = S.CDCLIENTE AND D.DTSERVPREST = S.DTSERVPREST AND D.NRSERVPREST = S.NRSERVPREST");

// The day total of the four shift times whose fields are named, read from the row's columns.
Composer shiftsOf(const FieldDefs& fields, const char* entry1, const char* exit1, const char* entry2,
                  const char* exit2) {
    // The field names are resolved to column indexes once, when the composer is made, so that no
    // row pays for a lookup by name; this works because the selected columns stand in the layout's
    // order.
    return [e1 = fieldIndex(fields, entry1), x1 = fieldIndex(fields, exit1), e2 = fieldIndex(fields, entry2),
            x2 = fieldIndex(fields, exit2)](const NativeRows& row) {
        return shiftsText(row.dateTime(e1), row.dateTime(x1), row.dateTime(e2), row.dateTime(x2));
    };
}

Composer billedShifts(const FieldDefs& fields) {
    return shiftsOf(fields, "DTHRENTR1FAT", "DTHRSAID1FAT", "DTHRENTR2FAT", "DTHRSAID2FAT");
}

Composer servedShifts(const FieldDefs& fields) {
    return shiftsOf(fields, "DTHRENTR1TUR", "DTHRSAID1TUR", "DTHRENTR2TUR", "DTHRSAID2TUR");
}

// The report's fields from their expressions (empty: composed), then the extra columns its composers read.
struct ReportColumns {
    // There has to be one entry per field, since selectList throws on a different count; the extra
    // columns follow and are reached by index from fields.size() on.
    QStringList fields;
    QStringList extra;
};

QCborValue reportPacket(CallContext& ctx, QCborArray& args, const FieldDefs& fields,
                        const ReportColumns& columns, const QString& joins, const QString& order,
                        const QList<Composer>& composers = {}) {
    const ServiceFilter filter = reportFilter(MethodArgs(ctx, args, 6));
    // The only bound values are the filter's, so a placeholder added to the joins or the order
    // would leave the two out of step.
    return selectPacket(ctx.state<ServerConnection>().db(), fields,
                        selectList(fields, columns.fields, columns.extra) + serviceJoins() + joins +
                            filter.whereClause() + order,
                        filter.values(), composers, RowVolume::Many, ctx.sendPart);
}

} // namespace

// Billing order: by client, date and employee; the day totals are computed from the full date-times.
QCborValue GetOrdFatu(CallContext& ctx, QCborArray& args) {
    const FieldDefs& fields = layouts::cdsOrdFatu();
    // Built once, at the first call, and kept for later ones: the lambda runs at once, and the
    // composers keep column indexes rather than the reference to the fields.
    static const QList<Composer> composers = [&fields] {
        // One slot per field; those left empty belong to fields taken straight from their column.
        QList<Composer> list(fields.size());
        list[fieldIndex(fields, "TOTDIA")] = billedShifts(fields);
        list[fieldIndex(fields, "TOTDIATUR")] = servedShifts(fields);
        return list;
    }();
    // Of the 18 expressions, the two empty ones hold the places of the day totals. Moving an entry
    // would put its value under another field, and selectList would not notice, as it checks only
    // the count.
    return reportPacket(
        ctx, args, fields,
        ReportColumns{{QStringLiteral("COALESCE(S.NMINTCLIENTE, I.NMINTECLIE)"),
                       QStringLiteral("S.DTSERVPREST"), QStringLiteral("K.CDSERVCONT"),
                       QStringLiteral("S.DSREFERENCIA"), QStringLiteral("S.DTHRENTR1FAT"),
                       QStringLiteral("S.DTHRSAID1FAT"), QStringLiteral("S.DTHRENTR2FAT"),
                       QStringLiteral("S.DTHRSAID2FAT"), QStringLiteral("C.NMFANTCLIE"),
                       QStringLiteral("F.NMFUNC"), QStringLiteral("D.DSSERVPREST"),
                       QStringLiteral("T.NMTIPOSERV"), QString(), QStringLiteral("S.DTHRENTR1TUR"),
                       QStringLiteral("S.DTHRSAID1TUR"), QStringLiteral("S.DTHRENTR2TUR"),
                       QStringLiteral("S.DTHRSAID2TUR"), QString()}},
        kServiceAndDescription,
        QStringLiteral(
            " ORDER BY C.NMFANTCLIE, S.CDCLIENTE, S.DTSERVPREST, F.NMFUNC, S.CDFUNC, S.NRSERVPREST"),
        composers);
}

// Worked hours: CHAVE is client, employee, date (yyyyMMdd) and number joined by "/", the order of the rows.
QCborValue GetHrTrab(CallContext& ctx, QCborArray& args) {
    const FieldDefs& fields = layouts::cdsHrTrab();
    // Columns after the fields: the CSA's number and its proposal.
    static const int numberColumn = int(fields.size());
    static const QList<Composer> composers = [&fields] {
        QList<Composer> list(fields.size());
        list[fieldIndex(fields, "CHAVE")] =
            [client = fieldIndex(fields, "CDCLIENTE"), employee = fieldIndex(fields, "CDFUNC"),
             date = fieldIndex(fields, "DTSERVPREST")](const NativeRows& row) {
                return QStringList{row.string(client), row.string(employee),
                                   row.dateTime(date).toString(QStringLiteral("yyyyMMdd")),
                                   row.string(numberColumn)}
                    .join(QLatin1Char('/'));
            };
        list[fieldIndex(fields, "TOTDIAFAT")] = billedShifts(fields);
        list[fieldIndex(fields, "TOTDIATUR")] = servedShifts(fields);
        list[fieldIndex(fields, "NRPROPOSTA")] = [](const NativeRows& row) {
            // Nineteen fields take columns 0 to 18, so the CSA's number is column 19, its proposal
            // 20 and its version 21; the order of the extra columns below has to stay the same.
            return proposalText(row.string(numberColumn + 1), row.string(numberColumn + 2));
        };
        return list;
    }();
    return reportPacket(
        ctx, args, fields,
        ReportColumns{{QString(), QStringLiteral("S.CDCLIENTE"), QStringLiteral("S.CDFUNC"),
                       QStringLiteral("S.DTSERVPREST"), QStringLiteral("S.DTHRENTR1FAT"),
                       QStringLiteral("S.DTHRSAID1FAT"), QStringLiteral("S.DTHRENTR2FAT"),
                       QStringLiteral("S.DTHRSAID2FAT"), QStringLiteral("S.DTHRENTR1TUR"),
                       QStringLiteral("S.DTHRSAID1TUR"), QStringLiteral("S.DTHRENTR2TUR"),
                       QStringLiteral("S.DTHRSAID2TUR"), QStringLiteral("C.NMFANTCLIE"),
                       QStringLiteral("F.NMFUNC"), QString(), QString(), QStringLiteral("L.NMFANTLUSO"),
                       QStringLiteral("T.NMTIPOSERV"), QString()},
                      {QStringLiteral("S.NRSERVPREST"), QStringLiteral("S.NRPROPOSKOV"),
                       QStringLiteral("S.NRVERPROPKOV")}},
        QString(), QStringLiteral(" ORDER BY S.CDCLIENTE, S.CDFUNC, S.DTSERVPREST, S.NRSERVPREST"),
        composers);
}

// Needs no composer and no extra join: the three columns come from the service, client and
// employee tables that serviceJoins already brings in.
QCborValue GetRelServPres(CallContext& ctx, QCborArray& args) {
    return reportPacket(ctx, args, layouts::cdsRelServPres(),
                        ReportColumns{{QStringLiteral("S.DTSERVPREST"), QStringLiteral("C.NMFANTCLIE"),
                                       QStringLiteral("F.NMFUNC")}},
                        QString(), serviceOrder());
}

// The period of the filter: its dates, and where a side is open, the first or last service date of the
// CSAs it covers (empty when it covers none).
QCborValue GetPeriodo(CallContext& ctx, QCborArray& args) {
    const ServiceFilter filter = reportFilter(MethodArgs(ctx, args, 6));
    const std::unique_ptr<NativeRows> rows =
        NativeRows::open(ctx.state<ServerConnection>().db(),
                         QStringLiteral("SELECT MIN(S.DTSERVPREST), MAX(S.DTSERVPREST) FROM SERVPREST S") +
                             filter.whereClause(),
                         filter.values());
    // An aggregate without GROUP BY gives one row even when no CSA matches, and then both columns
    // are null; hence the result of next() is not tested.
    rows->next();
    // A given date is returned as it is, even when no CSA falls on it; with a first date and an
    // open end, the first cell is that date and the second the latest service date from it on.
    const auto side = [&rows](const QDate& given, int column) {
        return given.isValid() ? wallClock(given) : rows->dateTime(column);
    };
    PacketWriter writer(layouts::cdsPeriodo());
    writer.beginRow();
    writer.addDateTime(side(filter.from, 0));
    writer.addDateTime(side(filter.to, 1));
    writer.endRow();
    return resultOf(writer.finish());
}

} // namespace csa::methods
