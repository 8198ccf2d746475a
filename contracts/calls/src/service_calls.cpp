/*
 * Reads, stores and confirms service records by packing the arguments in each server method's own
 * order and running the shared envelope. Calls that are answered with rows load them into the
 * caller's record set; the store of change packets loads nothing. Only the list read writes its
 * filter back to the caller.
 */
#include "call_args.h"
#include "csa/contracts/calls.h"

namespace csa::calls {

void GetServPres(TNetConnection& net, QObject* form, QDateTime& dtIni, QDateTime& dtFin, QString& stEmpresa,
                 QString& stTodasEmp, QString& stFuncionario, QString& stTodosFunc, RecordSet& target,
                 Busy busy) {
    // The dates come first here, at 0 and 1, with the texts at 2 to 5; the report calls send the
    // texts first. The read-back below must use these same indexes.
    QCborArray args{dateTimeArg(dtIni),  dateTimeArg(dtFin),     textArg(stEmpresa),
                    textArg(stTodasEmp), textArg(stFuncionario), textArg(stTodosFunc)};
    invokeInto(net, form, QStringLiteral("GetServPres"), args, target, BusyReading, busy);
    // Runs only once the rows are loaded, so a failed call or load leaves the caller's filter
    // untouched.
    dtIni = dateTimeAfterCall(args, 0);
    dtFin = dateTimeAfterCall(args, 1);
    stEmpresa = textAfterCall(args, 2);
    stTodasEmp = textAfterCall(args, 3);
    stFuncionario = textAfterCall(args, 4);
    stTodosFunc = textAfterCall(args, 5);
}

void GetDataServ(TNetConnection& net, QObject* form, RecordSet& target, Busy busy) {
    // The method takes no arguments, but the envelope needs an array it can refer to, so an empty
    // one is passed.
    QCborArray args;
    invokeInto(net, form, QStringLiteral("GetDataServ"), args, target, BusyReading, busy);
}

void GetDescServPres(TNetConnection& net, QObject* form, const QString& C, const QString& N,
                     const QDateTime& D, const QString& E, const QString& F, RecordSet& target, Busy busy) {
    // The client and number lead here, while GetHorario starts with E and F. The four texts have
    // one type, so a swapped pair would still compile.
    QCborArray args{textArg(C), textArg(N), dateTimeArg(D), textArg(E), textArg(F)};
    invokeInto(net, form, QStringLiteral("GetDescServPres"), args, target, BusyReading, busy);
}

void GetHorario(TNetConnection& net, QObject* form, const QString& E, const QString& F, const QString& C,
                const QString& N, const QDateTime& D, RecordSet& target, Busy busy) {
    QCborArray args{textArg(E), textArg(F), textArg(C), textArg(N), dateTimeArg(D)};
    invokeInto(net, form, QStringLiteral("GetHorario"), args, target, BusyReading, busy);
}

void SetServPres(TNetConnection& net, QObject* form, const ChangePacket& servPres,
                 const ChangePacket* descServPres, Busy busy) {
    QCborArray args{QCborValue(servPres.bytes())};
    // Without a description the array has one element, not a second empty one.
    if (descServPres)
        args.append(QCborValue(descServPres->bytes()));
    invoke(net, form, QStringLiteral("SetServPres"), args, BusyWriting, busy);
}

void SetConfirmaCSA(TNetConnection& net, QObject* form, const QString& E, const QString& F, const QString& C,
                    const QDateTime& D, const QString& N, RecordSet& target, Busy busy) {
    QCborArray args{textArg(E), textArg(F), textArg(C), dateTimeArg(D), textArg(N)};
    // A write that is answered with rows, so it loads a target like the reads but shows the
    // writing indicator.
    invokeInto(net, form, QStringLiteral("SetConfirmaCSA"), args, target, BusyWriting, busy);
}

void GetHistServPres(TNetConnection& net, QObject* form, const QString& E, const QString& F, const QString& C,
                     const QDateTime& D, const QString& N, RecordSet& target, Busy busy) {
    // The date stands before N, as in SetConfirmaCSA; GetHorario sends the same five values with N
    // before the date.
    QCborArray args{textArg(E), textArg(F), textArg(C), dateTimeArg(D), textArg(N)};
    invokeInto(net, form, QStringLiteral("GetHistServPres"), args, target, BusyReading, busy);
}

} // namespace csa::calls
