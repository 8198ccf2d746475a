/*
 * Fetches projects and baselines into the caller's record sets. Three of the calls take a single
 * packet through invokeInto. The project check is answered with an array, so both of its overloads
 * go to one helper that makes the call once and then loads the items it needs.
 */
#include "call_args.h"
#include "csa/contracts/calls.h"

namespace csa::calls {
namespace {

// GetVdProjeto answers an array: item 0 the project, item 1 its baselines. The whole array passes the
// result check before any item is loaded.
void loadVdProjeto(TNetConnection& net, QObject* form, const QString& J, const QString& C, const QString& F,
                   RecordSet& projeto, RecordSet* baselines, Busy busy) {
    // Held here so that the indicator covers the loads as well as the call; invoke's own scope
    // ends when it returns, hence Busy::Skip below.
    const BusyScope indicator(form, BusyReading, busy == Busy::Show);
    QCborArray args{textArg(J), textArg(C), textArg(F)};
    // The last argument is the number of items the check asks for: two when baselines are wanted,
    // otherwise one.
    const QCborValue result =
        invoke(net, form, QStringLiteral("GetVdProjeto"), args, BusyReading, Busy::Skip, baselines ? 2 : 1);
    // Passed as a copy, not moved, because the second load still reads the same array. If that one
    // throws, projeto has already been replaced.
    loadResult(result, projeto, 0);
    if (baselines)
        loadResult(result, *baselines, 1);
}

} // namespace

void GetPesqProjeto(TNetConnection& net, QObject* form, const QString& C, const QString& F, RecordSet& target,
                    Busy busy) {
    QCborArray args{textArg(C), textArg(F)};
    invokeInto(net, form, QStringLiteral("GetPesqProjeto"), args, target, BusyReading, busy);
}

void GetVdProjeto(TNetConnection& net, QObject* form, const QString& J, const QString& C, const QString& F,
                  RecordSet& vdProjeto, RecordSet& pesqBaseline, Busy busy) {
    loadVdProjeto(net, form, J, C, F, vdProjeto, &pesqBaseline, busy);
}

void GetVdProjeto(TNetConnection& net, QObject* form, const QString& J, const QString& C, const QString& F,
                  RecordSet& vdProjeto, Busy busy) {
    // The null pointer lowers the required items to one and leaves any item 1 in the reply unread.
    loadVdProjeto(net, form, J, C, F, vdProjeto, nullptr, busy);
}

void GetPesqBaseline(TNetConnection& net, QObject* form, const QString& projeto, RecordSet& target,
                     Busy busy) {
    QCborArray args{textArg(projeto)};
    invokeInto(net, form, QStringLiteral("GetPesqBaseline"), args, target, BusyReading, busy);
}

void GetVdBaseline(TNetConnection& net, QObject* form, const QString& projeto, const QString& B,
                   RecordSet& target, Busy busy) {
    QCborArray args{textArg(projeto), textArg(B)};
    invokeInto(net, form, QStringLiteral("GetVdBaseline"), args, target, BusyReading, busy);
}

} // namespace csa::calls
