/*
 * Turns a server reply into its result value or an exception, and shows error texts with an
 * optional abort. CheckResultServ looks at the reply's ok flag first and only then at the shape of
 * the result.
 */
#include "csa/data/errors.h"
#include "csa/lib/consiste.h"
#include "csa/lib/prompts.h"
#include "csa/net/call.h"

#include <QCborArray>
#include <algorithm>

namespace csa::Consiste {
namespace {

bool isPacketArray(const QCborValue& result, int minItems) {
    if (!result.isArray())
        return false;
    const QCborArray items = result.toArray();
    if (items.size() < minItems)
        return false;
    return std::all_of(items.begin(), items.end(), [](const QCborValue& item) { return item.isByteArray(); });
}

} // namespace

QCborValue CheckResultServ(const CallReply& reply, bool raise, int minItems) {
    if (!reply.ok) {
        // The caller gets a CBOR null and the server's error text and code are dropped. The raise
        // flag covers only this case; the shape check below throws either way.
        if (!raise)
            return QCborValue(nullptr);
        const QString message = reply.errorMessage.isEmpty()
                                    ? QStringLiteral("O servidor de aplicação recusou a operação.")
                                    : reply.errorMessage;
        throw Error(message, reply.errorCode);
    }
    // With minItems at 0 the result is returned unchecked, whatever its type.
    if (minItems > 0 && !isPacketArray(reply.result, minItems))
        throw Error(
            QStringLiteral("Resposta inválida do servidor de aplicação: esperados %1 pacotes de dados.")
                .arg(minItems),
            QStringLiteral("malformed_reply"));
    return reply.result;
}

void MensErro(const QString& text, bool abort) {
    prompter().error(text);
    // The text has been shown by now, and guard() swallows Abort without a second message.
    if (abort)
        throw Abort();
}

} // namespace csa::Consiste
