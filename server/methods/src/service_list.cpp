#include "chained_rows.h"
#include "csa/contracts/layouts.h"
#include "csa/methods/methods.h"
#include "csa/methods/server_connection.h"
#include "csa_texts.h"
#include "long_read_turn.h"
#include "method_args.h"
#include "packet_rows.h"
#include "read_snapshot.h"
#include "select_list.h"
#include "service_filter.h"
#include "service_joins.h"
#include "servpres_list.h"

#include <array>

namespace csa::methods {

namespace {

// The fields of cdsServPres, in order, with the column that fills each; the three texts that the server
// composes have none: they are selected as NULL and written by their composers.
struct ListColumn {
    const char* field;
    const char* expression;
};

constexpr std::array<ListColumn, 47> kListColumns{{
    {"DTSERVPREST", "S.DTSERVPREST"},
    {"DTHRENTR1TUR", "S.DTHRENTR1TUR"},
    {"DTHRSAID1TUR", "S.DTHRSAID1TUR"},
    {"DTHRENTR2TUR", "S.DTHRENTR2TUR"},
    {"DTHRSAID2TUR", "S.DTHRSAID2TUR"},
    {"DTHRENTR1FAT", "S.DTHRENTR1FAT"},
    {"DTHRSAID1FAT", "S.DTHRSAID1FAT"},
    {"DTHRENTR2FAT", "S.DTHRENTR2FAT"},
    {"DTHRSAID2FAT", "S.DTHRSAID2FAT"},
    {"DTINCLUSAOCSA", "S.DTINCLUSAOCSA"},
    {"CDOPERINCLCSA", "S.CDOPERINCLCSA"},
    {"CDFUNC", "S.CDFUNC"},
    {"NMFUNC", "F.NMFUNC"},
    {"NRINSJURCLIE", "C.NRINSJURCLIE"},
    {"NMFANTCLIE", "C.NMFANTCLIE"},
    {"IDTPIJURCLIE", "C.IDTPIJURCLIE"},
    {"DSREFERENCIA", "S.DSREFERENCIA"},
    {"NRPROPOSKOV", "S.NRPROPOSKOV"},
    {"NMPROJETO", "P.NMPROJETO"},
    {"NRVERPROPKOV", "S.NRVERPROPKOV"},
    {"NRLICENCAUSO", "S.NRLICENCAUSO"},
    {"NMFANTLUSO", "L.NMFANTLUSO"},
    {"CDINTECLIE", "S.CDINTECLIE"},
    {"NMINTCLIENTE", "COALESCE(S.NMINTCLIENTE, I.NMINTECLIE)"},
    {"CDTIPOSERV", "S.CDTIPOSERV"},
    {"NMTIPOSERV", "T.NMTIPOSERV"},
    {"CDCLIENTE", "S.CDCLIENTE"},
    {"CDEMPRESA", "S.CDEMPRESA"},
    {"NRSEQAGESERV", "S.NRSEQAGESERV"},
    {"NRSERVCONT", "S.NRSERVCONT"},
    {"NRSEQUCHT", "S.NRSEQUCHT"},
    {"IDSITSERVPREST", "S.IDSITSERVPREST"},
    {"CDPROJETO", "S.CDPROJETO"},
    {"NRBASELINEPR", "S.NRBASELINEPR"},
    {"CDFILIAL", "S.CDFILIAL"},
    {"PROPOSTA", nullptr},
    {"DSREFEPROPOSKOV", "V.DSREFEPROPOSKOV"},
    {"QTHRAPROFATU", "S.QTHRAPROFATU"},
    {"QTHRAPRCOMIS", "S.QTHRAPRCOMIS"},
    {"QTHREXTRSERV", "S.QTHREXTRSERV"},
    {"NRSERVPREST", "S.NRSERVPREST"},
    {"DTINCLUSAO", nullptr},
    {"DTAUDITORIA", nullptr},
    {"IDRESUAUDITCSA", "S.IDRESUAUDITCSA"},
    {"DSOBSAUDITCSA", "S.DSOBSAUDITCSA"},
    {"CDOPERAUDITCSA", "S.CDOPERAUDITCSA"},
    {"DTHRAUDITCSA", "S.DTHRAUDITCSA"},
}};

struct ListQuery {
    QStringList expressions;
    QList<Composer> composers;
};

ListQuery makeListQuery() {
    const FieldDefs& fields = layouts::cdsServPres();
    if (fields.size() != qsizetype(kListColumns.size()))
        throw Error(QStringLiteral("Lista de serviços incompatível com cdsServPres."));
    ListQuery list;
    for (int i = 0; i < fields.size(); ++i) {
        const ListColumn& column = kListColumns[std::size_t(i)];
        if (fields[i].name != QLatin1String(column.field))
            throw Error(QStringLiteral("Lista de serviços incompatível com cdsServPres: %1.")
                            .arg(QLatin1String(column.field)));
        list.expressions.append(column.expression ? QString::fromLatin1(column.expression) : QString());
    }
    list.composers.resize(fields.size());
    list.composers[fieldIndex(fields, "PROPOSTA")] =
        [number = fieldIndex(fields, "NRPROPOSKOV"),
         version = fieldIndex(fields, "NRVERPROPKOV")](const NativeRows& row, QByteArray& out) {
            appendProposalUtf8(out, row.text(number), row.text(version));
        };
    const auto stamp = [](int at, int by) {
        return [at, by](const NativeRows& row, QByteArray& out) {
            appendStampUtf8(out, row.wallMs(at), row.text(by));
        };
    };
    list.composers[fieldIndex(fields, "DTINCLUSAO")] =
        stamp(fieldIndex(fields, "DTINCLUSAOCSA"), fieldIndex(fields, "CDOPERINCLCSA"));
    list.composers[fieldIndex(fields, "DTAUDITORIA")] =
        stamp(fieldIndex(fields, "DTHRAUDITCSA"), fieldIndex(fields, "CDOPERAUDITCSA"));
    return list;
}

const ListQuery& listQuery() {
    static const ListQuery list = makeListQuery();
    return list;
}

// The list in two selections, so that its first part leaves at once however long the list is: the days up
// to that of the row after the first part, planned as the short list they are; then the later days,
// planned for reading them all (on PostgreSQL that sorts them whole first, which takes seconds at a
// million CSAs). The list's order begins with the service date, so the second follows the first. A list
// no longer than the first part is one short selection. Both must read one ReadSnapshot.
std::unique_ptr<NativeRows> listRows(const QSqlDatabase& db, const ServiceFilter& filter) {
    std::unique_ptr<NativeRows> rowAfterFirstPart =
        NativeRows::open(db,
                         QStringLiteral("SELECT S.DTSERVPREST FROM SERVPREST S") + filter.whereClause() +
                             QStringLiteral(" ORDER BY S.DTSERVPREST LIMIT 1 OFFSET %1").arg(kFirstPartRows),
                         filter.values());
    const bool longList = rowAfterFirstPart->next();
    const QDate splitDay = longList ? rowAfterFirstPart->dateTime(0).date() : QDate();
    rowAfterFirstPart.reset();
    if (!longList)
        return NativeRows::open(db, servPresListSelect(filter), filter.values());
    if (!splitDay.isValid()) // a stored date that is none: no day to split at
        return NativeRows::open(db, servPresListSelect(filter), filter.values(), RowVolume::Many);
    ServiceFilter firstDays = filter;
    firstDays.to = splitDay;
    ServiceFilter laterDays = filter;
    laterDays.from = splitDay.addDays(1);
    const auto selection = [db](const ServiceFilter& days, RowVolume volume) {
        return [db, sql = servPresListSelect(days), values = days.values(), volume] {
            return NativeRows::open(db, sql, values, volume);
        };
    };
    return std::make_unique<ChainedRows>(QList<ChainedRows::Open>{selection(firstDays, RowVolume::Few),
                                                                  selection(laterDays, RowVolume::Many)});
}

} // namespace

QString servPresListSelect(const ServiceFilter& filter) {
    return selectList(layouts::cdsServPres(), listQuery().expressions) + serviceJoins() +
           filter.whereClause() + serviceOrder();
}

QCborValue GetServPres(CallContext& ctx, QCborArray& args) {
    const ServiceFilter filter = serviceListFilter(MethodArgs(ctx, args, 6));
    const QSqlDatabase db = ctx.state<ServerConnection>().db();
    const LongReadTurn turn;
    const ReadSnapshot snapshot(db);
    const std::unique_ptr<NativeRows> rows = listRows(db, filter);
    return resultOf(packetFromRows(*rows, layouts::cdsServPres(), listQuery().composers, ctx.sendPart));
}

} // namespace csa::methods
