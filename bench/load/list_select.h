#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace csa::bench {

// The statement GetServPres runs for a period with every client and every employee ("T" flags), taken from
// the server's methods, so that the reference reads scan exactly the rows and columns the list load does.
// The three texts the server composes (PROPOSTA, DTINCLUSAO, DTAUDITORIA) are selected as NULL.
struct ListSelect {
    QString sql;                  // "?" placeholders (Qt SQL, SQLite)
    QString numberedSql;          // "$1", "$2" placeholders (libpq)
    QVariantList values;          // stored form of the first date and of the day after the last
    QByteArrayList texts() const; // the values as text, for the C interfaces
};

ListSelect listSelect(QDate first, QDate last);

inline constexpr int kListColumnCount = 47;

} // namespace csa::bench
