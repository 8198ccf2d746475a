/*
 * Turns a CSA key into a WHERE condition and the values bound to it, and reads such a key from
 * call arguments. Placeholders are matched by position, so condition() and values() must keep the
 * same order of columns.
 */
#include "csa_key.h"

#include "csa/serverdb/sql_values.h"
#include "method_args.h"

namespace csa::methods {

QString CsaKey::condition(const QString& alias) const {
    return QStringLiteral("%1.CDEMPRESA = ? AND %1.CDFUNC = ? AND %1.CDCLIENTE = ? AND %1.DTSERVPREST = ? "
                          "AND %1.NRSERVPREST = ?")
        .arg(alias);
}

QVariantList CsaKey::values() const {
    return {company, employee, client, serverdb::dateValue(date), number};
}

CsaKey csaKeyArgs(const MethodArgs& in, qsizetype first) {
    CsaKey key;
    key.company = in.text(first);
    key.employee = in.text(first + 1);
    key.client = in.text(first + 2);
    key.date = in.date(first + 3);
    key.number = in.text(first + 4);
    return key;
}

} // namespace csa::methods
