/*
 * Splits a comma-separated code list into its codes and builds the run of bind placeholders for an
 * IN list, given how many values it has.
 */
#include "code_list.h"

namespace csa::methods {

QStringList codesOfList(const QString& list) {
    QStringList codes;
    const QList<QStringView> entries = QStringView(list).split(u',');
    for (QStringView entry : entries) {
        entry = entry.trimmed();
        while (entry.startsWith(u'_'))
            entry = entry.sliced(1);
        while (entry.endsWith(u'_'))
            entry.chop(1);
        if (!entry.isEmpty())
            codes.append(entry.toString());
    }
    return codes;
}

QString placeholders(qsizetype count) {
    QString text;
    // Three characters per value are enough: "?" for the first and ", ?" for each later one.
    text.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return text;
}

} // namespace csa::methods
