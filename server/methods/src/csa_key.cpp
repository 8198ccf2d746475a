#include "csa_key.h"

#include "csa/serverdb/sql_values.h"

namespace csa::methods {

QString CsaKey::condition(const QString& alias) const {
    return QStringLiteral("%1.CDEMPRESA = ? AND %1.CDFUNC = ? AND %1.CDCLIENTE = ? AND %1.DTSERVPREST = ? "
                          "AND %1.NRSERVPREST = ?")
        .arg(alias);
}

QVariantList CsaKey::values() const {
    return {company, employee, client, serverdb::dateValue(date), number};
}

} // namespace csa::methods
