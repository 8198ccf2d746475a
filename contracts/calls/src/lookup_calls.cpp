/*
 * Runs two lookup reads that pack search values and a date into an argument array and load the
 * answer into the caller's record set. The arguments go one way: nothing is read back from the
 * array afterwards.
 */
#include "call_args.h"
#include "csa/contracts/calls.h"

namespace csa::calls {

void GetProposta(TNetConnection& net, QObject* form, const QString& proposta, const QString& todasProp,
                 const QString& versao, const QString& todasVers, const QString& cliente,
                 const QString& todosClie, const QString& funcionario, const QString& todosFunc,
                 const QDateTime& data, RecordSet& target, Busy busy) {
    // Nine arguments: four pairs of a value and its flag, then the date. Each flag directly
    // follows the value it belongs to.
    QCborArray args{textArg(proposta),    textArg(todasProp), textArg(versao),
                    textArg(todasVers),   textArg(cliente),   textArg(todosClie),
                    textArg(funcionario), textArg(todosFunc), dateTimeArg(data)};
    invokeInto(net, form, QStringLiteral("GetProposta"), args, target, BusyReading, busy);
}

void GetTipoServ(TNetConnection& net, QObject* form, const QString& tipoServ, const QString& todosTipos,
                 const QString& P, const QString& V, const QString& C, const QString& F,
                 const QDateTime& data, RecordSet& target, Busy busy) {
    // Only the first value has a flag here; P, V, C and F go without one, which makes seven
    // arguments with the date.
    QCborArray args{textArg(tipoServ), textArg(todosTipos), textArg(P),       textArg(V),
                    textArg(C),        textArg(F),          dateTimeArg(data)};
    invokeInto(net, form, QStringLiteral("GetTipoServ"), args, target, BusyReading, busy);
}

} // namespace csa::calls
