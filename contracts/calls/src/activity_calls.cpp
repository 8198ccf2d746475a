/*
 * Packs the values of each activity request into an argument array and runs it through the shared
 * envelope. The three reads load their packet into the caller's record set; the store sends a
 * change packet and only has its result checked.
 */
#include "call_args.h"
#include "csa/contracts/calls.h"

namespace csa::calls {

void GetAtivProj(TNetConnection& net, QObject* form, const QString& F, const QString& J, const QString& B,
                 const QDateTime& limite, RecordSet& target, Busy busy) {
    QCborArray args{textArg(F), textArg(J), textArg(B), dateTimeArg(limite)};
    invokeInto(net, form, QStringLiteral("GetAtivProj"), args, target, BusyReading, busy);
}

void GetAtivCSA(TNetConnection& net, QObject* form, const QString& E, const QDateTime& D, const QString& F,
                const QString& C, const QString& N, RecordSet& target, Busy busy) {
    // The date goes second here but fifth in GetVdAtiv; each server method has its own order, and
    // most arguments are plain strings, so the compiler will not notice a swap.
    QCborArray args{textArg(E), dateTimeArg(D), textArg(F), textArg(C), textArg(N)};
    invokeInto(net, form, QStringLiteral("GetAtivCSA"), args, target, BusyReading, busy);
}

void GetVdAtiv(TNetConnection& net, QObject* form, const QString& E, const QString& F, const QString& C,
               const QString& N, const QDateTime& D, QDateTime& inicio, RecordSet& target, Busy busy) {
    QCborArray args{textArg(E), textArg(F), textArg(C), textArg(N), dateTimeArg(D), dateTimeArg(inicio)};
    invokeInto(net, form, QStringLiteral("GetVdAtiv"), args, target, BusyReading, busy);
    // Index 5 is inicio's place in args. If the call or the load throws, this is not reached and
    // inicio keeps the value passed in.
    inicio = dateTimeAfterCall(args, 5);
}

void SetAtivCSA(TNetConnection& net, QObject* form, const ChangePacket& ativCSA, Busy busy) {
    QCborArray args{QCborValue(ativCSA.bytes())};
    invoke(net, form, QStringLiteral("SetAtivCSA"), args, BusyWriting, busy);
}

} // namespace csa::calls
