/*
 * Runs the report reads and records printed reports. Four reads share one helper that sends the
 * filter, loads the rows and then writes the filter from the reply back into the caller's
 * variables. The by-value read and the print log reuse the same filter layout but leave the
 * caller's values alone.
 */
#include "call_args.h"
#include "csa/contracts/calls.h"

namespace csa::calls {
namespace {

// Fixed layout: the texts at 0 to 3, the dates at 4 and 5. filterCall reads back by these indexes
// and SetImpressaoRel places the six inside its own list, so a change of order here affects both.
QCborArray filterArgs(const QString& stEmpresa, const QString& stTodasEmp, const QString& stFuncionario,
                      const QString& stTodosFunc, const QDateTime& dtIni, const QDateTime& dtFin) {
    return {textArg(stEmpresa),   textArg(stTodasEmp), textArg(stFuncionario),
            textArg(stTodosFunc), dateTimeArg(dtIni),  dateTimeArg(dtFin)};
}

// The report methods: the filter of the report in-out, strings first, then the two dates.
void filterCall(const QString& method, TNetConnection& net, QObject* form, QString& stEmpresa,
                QString& stTodasEmp, QString& stFuncionario, QString& stTodosFunc, QDateTime& dtIni,
                QDateTime& dtFin, RecordSet& target, Busy busy) {
    QCborArray args = filterArgs(stEmpresa, stTodasEmp, stFuncionario, stTodosFunc, dtIni, dtFin);
    invokeInto(net, form, method, args, target, BusyReading, busy);
    // Reached only after the rows are loaded; if the call or the load throws, the caller's filter
    // stays as it was. The values are then replaced one by one, so a wrong type at index 4 throws
    // with the four texts already taken from the reply.
    stEmpresa = textAfterCall(args, 0);
    stTodasEmp = textAfterCall(args, 1);
    stFuncionario = textAfterCall(args, 2);
    stTodosFunc = textAfterCall(args, 3);
    dtIni = dateTimeAfterCall(args, 4);
    dtFin = dateTimeAfterCall(args, 5);
}

} // namespace

void GetOrdFatu(TNetConnection& net, QObject* form, QString& stEmpresa, QString& stTodasEmp,
                QString& stFuncionario, QString& stTodosFunc, QDateTime& dtIni, QDateTime& dtFin,
                RecordSet& target, Busy busy) {
    // This and the next three differ only in the method name; filter handling and loading are the
    // same.
    filterCall(QStringLiteral("GetOrdFatu"), net, form, stEmpresa, stTodasEmp, stFuncionario, stTodosFunc,
               dtIni, dtFin, target, busy);
}

void GetHrTrab(TNetConnection& net, QObject* form, QString& stEmpresa, QString& stTodasEmp,
               QString& stFuncionario, QString& stTodosFunc, QDateTime& dtIni, QDateTime& dtFin,
               RecordSet& target, Busy busy) {
    filterCall(QStringLiteral("GetHrTrab"), net, form, stEmpresa, stTodasEmp, stFuncionario, stTodosFunc,
               dtIni, dtFin, target, busy);
}

void GetRelServPres(TNetConnection& net, QObject* form, QString& stEmpresa, QString& stTodasEmp,
                    QString& stFuncionario, QString& stTodosFunc, QDateTime& dtIni, QDateTime& dtFin,
                    RecordSet& target, Busy busy) {
    filterCall(QStringLiteral("GetRelServPres"), net, form, stEmpresa, stTodasEmp, stFuncionario, stTodosFunc,
               dtIni, dtFin, target, busy);
}

void GetPeriodo(TNetConnection& net, QObject* form, QString& stEmpresa, QString& stTodasEmp,
                QString& stFuncionario, QString& stTodosFunc, QDateTime& dtIni, QDateTime& dtFin,
                RecordSet& target, Busy busy) {
    filterCall(QStringLiteral("GetPeriodo"), net, form, stEmpresa, stTodasEmp, stFuncionario, stTodosFunc,
               dtIni, dtFin, target, busy);
}

void GetHrTrabPorValor(TNetConnection& net, QObject* form, const QString& stEmpresa,
                       const QString& stTodasEmp, const QString& stFuncionario, const QString& stTodosFunc,
                       const QDateTime& dtIni, const QDateTime& dtFin, RecordSet& target, Busy busy) {
    // The same server method as GetHrTrab, but the filter in the reply stays in this local array
    // and is dropped, so callers can pass constants and temporaries.
    QCborArray args = filterArgs(stEmpresa, stTodasEmp, stFuncionario, stTodosFunc, dtIni, dtFin);
    invokeInto(net, form, QStringLiteral("GetHrTrab"), args, target, BusyReading, busy);
}

void SetImpressaoRel(TNetConnection& net, QObject* form, const QString& code, const QString& output,
                     const QString& stEmpresa, const QString& stTodasEmp, const QString& stFuncionario,
                     const QString& stTodosFunc, const QDateTime& dtIni, const QDateTime& dtFin,
                     const QDateTime& dtIniAud, const QDateTime& dtFinAud, int csaCount, Busy busy) {
    // Order sent: code and output at 0 and 1, the filter at 2 to 7, the audit dates at 8 and 9,
    // the count at 10.
    QCborArray args{textArg(code), textArg(output)};
    for (const QCborValue& filter :
         filterArgs(stEmpresa, stTodasEmp, stFuncionario, stTodosFunc, dtIni, dtFin))
        args.append(filter);
    // Appended even when the report has no audit period, so that the count keeps its place at
    // index 10.
    args.append(dateTimeArg(dtIniAud));
    args.append(dateTimeArg(dtFinAud));
    args.append(qint64(csaCount));
    // The result is checked, so a reported failure still throws, and then discarded.
    invoke(net, form, QStringLiteral("SetImpressaoRel"), args, BusyWriting, busy);
}

} // namespace csa::calls
