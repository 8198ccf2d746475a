/*
 * Stores a row in IMPRESSAOREL for a report output. SetImpressaoRel reads its arguments by
 * position, refuses a bad code, output or count, and only then opens the write transaction, so a
 * refused call starts no write.
 */
#include "csa/methods/methods.h"
#include "csa/methods/server_connection.h"
#include "csa/serverdb/sql_values.h"
#include "method_args.h"
#include "write_support.h"
#include "write_transaction.h"

#include <QUuid>

namespace csa::methods {

namespace {

constexpr qsizetype kCodeSize = 20;

// A filter flag as stored: "T" or nothing.
QVariant flagValue(const QString& flag) {
    // Trimmed before the cut, so " T" yields "T" and not a space.
    return serverdb::optionalText(flag.trimmed().left(1));
}

} // namespace

// Records a report that was printed or saved as PDF. The operator and the moment are the server's.
QCborValue SetImpressaoRel(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 11);
    const QString code = in.text(0).trimmed();
    // Not trimmed, unlike the code, so "P " is refused below.
    const QString output = in.text(1);
    const qint64 count = in.integer(10);
    if (code.isEmpty() || code.size() > kCodeSize)
        throw refusal(QStringLiteral("Código de relatório inválido: \"%1\".").arg(code));
    static const QStringList outputs{QStringLiteral("I"), QStringLiteral("P"), QStringLiteral("C"),
                                     QStringLiteral("X")};
    if (!outputs.contains(output))
        throw refusal(QStringLiteral("Saída de impressão inválida: \"%1\" (I impressora, P arquivo PDF, C "
                                     "lista em CSV, X lista em XLSX).")
                          .arg(output));
    // The count is read in 64 bits, so a value past 2147483647 is still seen whole and refused
    // here; 0 is accepted.
    if (count < 0 || count > std::numeric_limits<int>::max())
        throw refusal(QStringLiteral("Quantidade de CSAs inválida: %1.").arg(count));
    const ServerConnection& connection = ctx.state<ServerConnection>();
    WriteTransaction transaction(connection.db());
    // The values match the 14 columns by position, so a new column needs its placeholder and its
    // value at the same place in all three lists. The key is a new UUID on each call, so a
    // repeated call does not reuse the earlier row's key.
    runWrite(connection.db(),
             QStringLiteral(
                 "INSERT INTO IMPRESSAOREL (CDIMPRESSAO, CDOPERADOR, DTHRIMPRESSAO, CDRELATORIO, IDSAIDAIMPR,"
                 " DSLISTACLIE, IDTODOSCLIE, DSLISTAFUNC, IDTODOSFUNC, DTINIFILTRO, DTFINFILTRO, DTINIAUDIT,"
                 " DTFINAUDIT, QTCSAIMPRESSAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {QUuid::createUuid().toString(QUuid::WithoutBraces), ctx.operatorCode,
              serverdb::timestampValue(connection.now()), code, output,
              serverdb::optionalText(in.text(2).trimmed()), flagValue(in.text(3)),
              serverdb::optionalText(in.text(4).trimmed()), flagValue(in.text(5)),
              serverdb::dateValue(in.date(6)), serverdb::dateValue(in.date(7)),
              serverdb::dateValue(in.date(8)), serverdb::dateValue(in.date(9)), count});
    transaction.commit();
    return QCborValue(QCborValue::Null);
}

} // namespace csa::methods
