/*
 * Trims an operator code and refuses one that is too long. Only the trimmed text counts, and an
 * empty code passes.
 */
#include "operator_code.h"

#include "csa/data/errors.h"

namespace csa::host {

QString checkedOperatorCode(const QString& text) {
    const QString code = text.trimmed();
    if (code.size() > kOperatorCodeMaxLength)
        throw Error(
            QStringLiteral("O código do operador tem no máximo %1 caracteres.").arg(kOperatorCodeMaxLength));
    return code;
}

} // namespace csa::host
