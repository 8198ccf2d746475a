#include "list_select.h"

#include "csa/serverdb/sql_values.h"

namespace csa::bench {

namespace {

const char kColumns[] =
    "SELECT S.DTSERVPREST, S.DTHRENTR1TUR, S.DTHRSAID1TUR, S.DTHRENTR2TUR, S.DTHRSAID2TUR, S.DTHRENTR1FAT, "
    "S.DTHRSAID1FAT, S.DTHRENTR2FAT, S.DTHRSAID2FAT, S.DTINCLUSAOCSA, S.CDOPERINCLCSA, S.CDFUNC, F.NMFUNC, "
    "C.NRINSJURCLIE, C.NMFANTCLIE, C.IDTPIJURCLIE, S.DSREFERENCIA, S.NRPROPOSKOV, P.NMPROJETO, "
    "S.NRVERPROPKOV, S.NRLICENCAUSO, L.NMFANTLUSO, S.CDINTECLIE, COALESCE(S.NMINTCLIENTE, I.NMINTECLIE), "
    "S.CDTIPOSERV, T.NMTIPOSERV, S.CDCLIENTE, S.CDEMPRESA, S.NRSEQAGESERV, S.NRSERVCONT, S.NRSEQUCHT, "
    "S.IDSITSERVPREST, S.CDPROJETO, S.NRBASELINEPR, S.CDFILIAL, NULL, V.DSREFEPROPOSKOV, S.QTHRAPROFATU, "
    "S.QTHRAPRCOMIS, S.QTHREXTRSERV, S.NRSERVPREST, NULL, NULL, S.IDRESUAUDITCSA, S.DSOBSAUDITCSA, "
    "S.CDOPERAUDITCSA, S.DTHRAUDITCSA";

const char kJoins[] =
    " FROM SERVPREST S"
    " JOIN FUNCIONARIO F ON F.CDFUNC = S.CDFUNC"
    " JOIN CLIENTE C ON C.CDCLIENTE = S.CDCLIENTE"
    " LEFT JOIN LICENCAUSO L ON L.CDCLIENTE = S.CDCLIENTE AND L.NRLICENCAUSO = S.NRLICENCAUSO"
    " LEFT JOIN INTECLIE I ON I.CDCLIENTE = S.CDCLIENTE AND I.CDINTECLIE = S.CDINTECLIE"
    " LEFT JOIN TIPOSERV T ON T.CDTIPOSERV = S.CDTIPOSERV"
    " LEFT JOIN PROJETO P ON P.CDPROJETO = S.CDPROJETO"
    " LEFT JOIN VERPROPKOV V ON V.NRPROPOSKOV = S.NRPROPOSKOV AND V.NRVERPROPKOV = S.NRVERPROPKOV";

const char kOrder[] = " ORDER BY S.DTSERVPREST, F.NMFUNC, S.CDFUNC, C.NMFANTCLIE, S.CDCLIENTE, S.NRSERVPREST";

QString statement(const char* from, const char* to) {
    return QLatin1String(kColumns) + QLatin1String(kJoins) + QStringLiteral(" WHERE S.DTSERVPREST >= ") +
           QLatin1String(from) + QStringLiteral(" AND S.DTSERVPREST < ") + QLatin1String(to) +
           QLatin1String(kOrder);
}

} // namespace

QByteArrayList ListSelect::texts() const {
    QByteArrayList bound;
    for (const QVariant& value : values)
        bound.append(value.toString().toUtf8());
    return bound;
}

ListSelect listSelect(QDate first, QDate last) {
    return {statement("?", "?"),
            statement("$1", "$2"),
            {serverdb::dateValue(first), serverdb::dateValue(last.addDays(1))}};
}

} // namespace csa::bench
