/*
 * Decodes a packet of activity changes, checks that its rows belong to one CSA and writes them to
 * ATIVCSA. SetAtivCSA is the entry point: it refuses what the packet alone can show before opening
 * the transaction, then requires situation "P" and hands the rows to removeActivity and
 * insertActivity. Every refusal is thrown, so a bad row anywhere in the packet skips the commit.
 */
#include "changed_rows.h"
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/methods/methods.h"
#include "csa/methods/server_connection.h"
#include "csa/net/call.h"
#include "csa/serverdb/sql_values.h"
#include "method_args.h"
#include "packet_rows.h"
#include "stored_values.h"
#include "write_support.h"
#include "write_transaction.h"

namespace csa::methods {

namespace {

// The order matters: originOf collects the values in this order, and both the ITCRONPRJ lookup and
// the INSERT bind them by position.
const QStringList kItemFields{QStringLiteral("CDFILIAL"), QStringLiteral("CDPROJETO"),
                              QStringLiteral("NRBASELINEPR"), QStringLiteral("CDVERCRONPRJ"),
                              QStringLiteral("CDSEQCRONPRJ")};
constexpr int kMaxDescription = 100;

// An inserted row has no values as read, so its key comes from the new values; other rows are
// identified by the key the client read.
CsaKey activityCsa(const ChangedRow& row) {
    const auto value = [&row](const char* field) {
        const QString name = QString::fromLatin1(field);
        return row.kind() == RowChange::Kind::Insert ? row.after(name) : row.before(name);
    };
    return CsaKey{value("CDEMPRESA").toString(), value("CDFUNC").toString(), value("CDCLIENTE").toString(),
                  storedDateTime(value("DTSERVPREST")).date(), value("NRSERVPREST").toString()};
}

bool sameCsa(const CsaKey& a, const CsaKey& b) {
    return a.company == b.company && a.employee == b.employee && a.client == b.client && a.date == b.date &&
           a.number == b.number;
}

// A null value or a field the packet lacks gives an empty text, so callers treat both as not
// given.
QString text(const ChangedRow& row, const QString& field) {
    return row.after(field).toString();
}

// Finds the activity by the CSA key plus the start and end the client read. If it has since been
// removed or stored with other times, no row matches and the count of 0 becomes a conflict. The
// key values come first because the key's condition precedes the two time placeholders.
void removeActivity(const QSqlDatabase& db, const CsaKey& csa, const ChangedRow& row) {
    const int deleted = runWrite(
        db,
        QStringLiteral("DELETE FROM ATIVCSA WHERE ") + csa.condition(QStringLiteral("ATIVCSA")) +
            QStringLiteral(" AND DTHRINIAPROCSA = ? AND DTHRFIMAPROCSA = ?"),
        csa.values() +
            QVariantList{
                serverdb::timestampValue(storedDateTime(row.before(QStringLiteral("DTHRINIAPROCSA")))),
                serverdb::timestampValue(storedDateTime(row.before(QStringLiteral("DTHRFIMAPROCSA"))))});
    if (deleted != 1)
        throw conflictError();
}

// The origin of a new activity: a schedule item planned for the CSA's employee (billed), or a general
// activity, whose kind and billed flag come from the catalogue.
struct Origin {
    // One value per kItemFields entry, in that order; null texts for a general activity.
    QVariantList itemKeys;
    // Null for a schedule item, as is generalKind.
    QVariant generalCode;
    QString billed;
    QVariant generalKind;
};

// Accepts exactly one of two forms: all five item keys without a general code, or a general code
// without any item key. A partial key, say three of the five, matches neither branch and reaches
// the final refusal, as does a row with both or with nothing.
Origin originOf(const QSqlDatabase& db, const CsaKey& csa, const ChangedRow& row) {
    QVariantList itemKeys;
    int itemKeysGiven = 0;
    for (const QString& field : kItemFields) {
        itemKeys.append(text(row, field));
        itemKeysGiven += text(row, field).isEmpty() ? 0 : 1;
    }
    const QString general = text(row, QStringLiteral("CDATIVGERALCSA"));
    if (itemKeysGiven == kItemFields.size() && general.isEmpty()) {
        if (!exists(db,
                    QStringLiteral(
                        "SELECT 1 FROM ITCRONPRJ WHERE CDFILIAL = ? AND CDPROJETO = ? AND NRBASELINEPR = ?"
                        " AND CDVERCRONPRJ = ? AND CDSEQCRONPRJ = ? AND CDFUNC = ?"),
                    itemKeys + QVariantList{csa.employee}))
            throw refusal(QStringLiteral("Item de cronograma do projeto não cadastrado para o funcionário."));
        return Origin{itemKeys, QVariant(), QStringLiteral("S"), QVariant()};
    }
    if (itemKeysGiven == 0 && !general.isEmpty()) {
        QSqlQuery query = selectRows(
            db,
            QStringLiteral(
                "SELECT IDATIVCSAFATURA, IDATIVGERALCSA FROM ATIVGERALCSA WHERE CDATIVGERALCSA = ?"),
            {general});
        if (!query.next())
            throw refusal(QStringLiteral("Atividade geral não cadastrada."));
        // Null texts keep one value per item column, so the values after them still meet their own
        // placeholders in the INSERT.
        QVariantList none;
        for (qsizetype i = 0; i < kItemFields.size(); ++i)
            none.append(QVariant(QMetaType::fromType<QString>()));
        return Origin{none, general, query.value(0).toString(), query.value(1)};
    }
    throw refusal(QStringLiteral("A atividade deve ser de um item do projeto ou uma atividade geral."));
}

// A new activity of the CSA: it starts before it ends, within the service date and the day after, and its
// span (both ends included) meets no other activity of the employee.
void insertActivity(const QSqlDatabase& db, const CsaKey& csa, const ChangedRow& row) {
    const QDateTime start = storedDateTime(row.after(QStringLiteral("DTHRINIAPROCSA")));
    const QDateTime end = storedDateTime(row.after(QStringLiteral("DTHRFIMAPROCSA")));
    if (!start.isValid() || !end.isValid() || end <= start)
        throw refusal(QStringLiteral("O fim da atividade deve ser posterior ao seu início."));
    // For a service date of 10 March, the activity may start from 10 March on and must end by 12
    // March 00:00, so work past midnight fits.
    if (start.date() < csa.date || end > wallClock(csa.date.addDays(2)))
        throw refusal(
            QStringLiteral("A atividade deve ficar entre a data de serviço e o fim do dia seguinte."));
    // A percentage that is null or not carried converts to 0 and passes.
    const double percent = row.after(QStringLiteral("VRPERCCONCL")).toDouble();
    if (percent < 0 || percent > 100)
        throw refusal(QStringLiteral("Valor do percentual deve estar entre 0 e 100."));
    const QString description = text(row, QStringLiteral("DSATIVCSA"));
    if (description.size() > kMaxDescription)
        throw refusal(
            QStringLiteral("A descrição da atividade aceita no máximo %1 caracteres.").arg(kMaxDescription));
    const Origin origin = originOf(db, csa, row);
    const QVariant startValue = serverdb::timestampValue(start);
    const QVariant endValue = serverdb::timestampValue(end);
    // Two spans meet when each starts no later than the other ends, which is why the new end is
    // compared with the stored start and the new start with the stored end. With 09:00-10:00
    // stored, a new 10:00-11:00 is refused: 09:00 <= 11:00 and 10:00 >= 10:00. The search covers
    // all CSAs of the employee within the company, and also sees rows inserted earlier from this
    // packet.
    if (exists(
            db,
            QStringLiteral("SELECT 1 FROM ATIVCSA WHERE CDEMPRESA = ? AND CDFUNC = ? AND DTHRINIAPROCSA <= ?"
                           " AND DTHRFIMAPROCSA >= ?"),
            {csa.company, csa.employee, endValue, startValue}))
        throw refusal(QStringLiteral("Já existe uma atividade cadastrada para esse horário."));
    runWrite(
        db,
        QStringLiteral(
            "INSERT INTO ATIVCSA (CDEMPRESA, CDFUNC, CDCLIENTE, DTSERVPREST, NRSERVPREST, DTHRINIAPROCSA,"
            " DTHRFIMAPROCSA, DSATIVCSA, VRPERCCONCL, CDFILIAL, CDPROJETO, NRBASELINEPR, CDVERCRONPRJ,"
            " CDSEQCRONPRJ, CDATIVGERALCSA, IDCSAFATURADA, IDATIVGERALCSA)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        csa.values() + QVariantList{startValue, endValue, serverdb::optionalText(description), percent} +
            origin.itemKeys + QVariantList{origin.generalCode, origin.billed, origin.generalKind});
}

} // namespace

// The change packet of the activities of one pending CSA (cdsAtivCSA): deletions, then insertions, in one
// transaction. An activity is not modified in place: it is deleted and inserted again.
QCborValue SetAtivCSA(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 1);
    const std::optional<QByteArray> packet = in.bytes(0);
    if (!packet)
        throw Error(
            QStringLiteral("SetAtivCSA: o argumento 1 deve ser o pacote de alterações de cdsAtivCSA."),
            QString::fromLatin1(kBadArgument));
    const QList<ChangedRow> rows =
        readChangePacket(*packet, layouts::cdsAtivCSA(), QStringLiteral("cdsAtivCSA"));
    // Without rows there is no first row to take the CSA from, and nothing to write.
    if (rows.isEmpty())
        return QCborValue(nullptr);
    // The first row sets the CSA; the situation check and all writes below rely on the others
    // matching it.
    const CsaKey csa = activityCsa(rows.first());
    for (const ChangedRow& row : rows) {
        if (row.kind() == RowChange::Kind::Modify)
            throw refusal(
                QStringLiteral("Uma atividade não pode ser alterada: exclua-a e inclua-a novamente."));
        if (!sameCsa(activityCsa(row), csa))
            throw refusal(QStringLiteral("As atividades do pacote devem ser todas da mesma CSA."));
    }

    const QSqlDatabase& db = ctx.state<ServerConnection>().db();
    WriteTransaction transaction(db);
    // Read inside the transaction, so the situation is checked together with the writes that
    // depend on it.
    if (lockedSituation(db, csa) != QLatin1String("P"))
        throw refusal(QStringLiteral("Atividades só podem ser alteradas em uma CSA pendente."));
    // Deletions run first whatever the packet order, so that an activity deleted and inserted
    // again does not collide with its own old span.
    for (const ChangedRow& row : rows) {
        if (row.kind() == RowChange::Kind::Delete)
            removeActivity(db, csa, row);
    }
    for (const ChangedRow& row : rows) {
        if (row.kind() == RowChange::Kind::Insert)
            insertActivity(db, csa, row);
    }
    transaction.commit();
    return QCborValue(nullptr);
}

} // namespace csa::methods
