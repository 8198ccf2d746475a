#pragma once

#include "csa/data/packet.h"
#include "csa/data/recordset.h"
#include "csa/lib/busy.h"
#include "csa/net/call.h"

#include <QCborArray>
#include <QCborValue>
#include <QDateTime>
#include <QString>
#include <functional>

namespace csa {
class TNetConnection;
}

// The calls of the remote data module "KOV01500.rdmContServAss", one typed function per method, and the
// envelope they all run in:
//   1. busy indicator on over the form (BusyWriting for SetServPres, SetConfirmaCSA and SetAtivCSA, else
//      BusyReading), unless Busy::Skip;
//   2. the call, arguments in the method's order;
//   3. Consiste::CheckResultServ: a reported failure throws csa::Error with the server's message;
//   4. the data packet loaded into the target record set (rows replaced; after-open and after-scroll
//      fire); in-out (reference) arguments take their values from the reply;
//   5. busy indicator off.
// On a failure in steps 2-4 the indicator goes off, then the error goes on.
//
// Letters of the per-CSA methods are the field texts of the current service record: E CDEMPRESA,
// F CDFUNC, C CDCLIENTE, N NRSERVPREST, D DTSERVPREST (a date-time), P NRPROPOSKOV, V NRVERPROPKOV,
// J CDPROJETO, B NRBASELINEPR. Flags are "T" for any value, empty when the value before them applies.
namespace csa::calls {

enum class Busy { Show, Skip };

// The envelope around one call; returns the checked result (steps 1-3 and 5).
QCborValue invoke(TNetConnection& net, QObject* form, const QString& method, QCborArray& args,
                  int busyKind = BusyReading, Busy busy = Busy::Show, int minItems = 0);

// The envelope around one call whose single data packet goes into `target` (steps 1-5). A list that
// comes in parts is loaded part by part (csa::PacketLoader). With a load progress installed
// (csa::setLoadProgressFactory), the rows in so far show from the first part on and the user may cancel
// (csa::Abort, the set's list as it was); the set opens, with its after-open steps, only when all are in.
void invokeInto(TNetConnection& net, QObject* form, const QString& method, QCborArray& args,
                RecordSet& target, int busyKind = BusyReading, Busy busy = Busy::Show);

// Loads one data packet of a checked result into a record set: the result itself (item < 0) or the
// item-th element of an array. A result that is not a data packet throws csa::Error. A result handed over
// whole (a temporary or std::move) is released before the rows are built, so that a large list holds its
// packet once while it loads.
void loadResult(QCborValue result, RecordSet& target, int item = -1);

// Several calls inside one envelope: one busy on/off around the whole block (the calls inside only move
// the indicator's counter). The indicator is off again whichever way the block ends.
void inEnvelope(QObject* form, int busyKind, const std::function<void()>& block);

// --- Service records -------------------------------------------------------------------------------

// Every argument in-out: the filter (Filtro) as the server left it.
void GetServPres(TNetConnection& net, QObject* form, QDateTime& dtIni, QDateTime& dtFin, QString& stEmpresa,
                 QString& stTodasEmp, QString& stFuncionario, QString& stTodosFunc, RecordSet& target,
                 Busy busy = Busy::Show);
void GetDataServ(TNetConnection& net, QObject* form, RecordSet& target, Busy busy = Busy::Show);
void GetDescServPres(TNetConnection& net, QObject* form, const QString& C, const QString& N,
                     const QDateTime& D, const QString& E, const QString& F, RecordSet& target,
                     Busy busy = Busy::Show);
void GetHorario(TNetConnection& net, QObject* form, const QString& E, const QString& F, const QString& C,
                const QString& N, const QDateTime& D, RecordSet& target, Busy busy = Busy::Show);

// `servPres` is the change packet of cdsServPres; `descServPres`, when given, the change packet of the
// description (sent as a second argument only then). No record set is loaded.
void SetServPres(TNetConnection& net, QObject* form, const ChangePacket& servPres,
                 const ChangePacket* descServPres = nullptr, Busy busy = Busy::Show);
// Confirms a pending CSA; the answer (its activities) goes into `target` (cdsAtivCSA).
void SetConfirmaCSA(TNetConnection& net, QObject* form, const QString& E, const QString& F, const QString& C,
                    const QDateTime& D, const QString& N, RecordSet& target, Busy busy = Busy::Show);

// The history of the CSA (cdsHistServPres), newest first.
void GetHistServPres(TNetConnection& net, QObject* form, const QString& E, const QString& F, const QString& C,
                     const QDateTime& D, const QString& N, RecordSet& target, Busy busy = Busy::Show);

// --- Reference lookups -----------------------------------------------------------------------------

void GetProposta(TNetConnection& net, QObject* form, const QString& proposta, const QString& todasProp,
                 const QString& versao, const QString& todasVers, const QString& cliente,
                 const QString& todosClie, const QString& funcionario, const QString& todosFunc,
                 const QDateTime& data, RecordSet& target, Busy busy = Busy::Show);
void GetTipoServ(TNetConnection& net, QObject* form, const QString& tipoServ, const QString& todosTipos,
                 const QString& P, const QString& V, const QString& C, const QString& F,
                 const QDateTime& data, RecordSet& target, Busy busy = Busy::Show);

// --- Projects and baselines ------------------------------------------------------------------------

void GetPesqProjeto(TNetConnection& net, QObject* form, const QString& C, const QString& F, RecordSet& target,
                    Busy busy = Busy::Show);
// The project check: item 0 into `vdProjeto`, item 1 into `pesqBaseline`.
void GetVdProjeto(TNetConnection& net, QObject* form, const QString& J, const QString& C, const QString& F,
                  RecordSet& vdProjeto, RecordSet& pesqBaseline, Busy busy = Busy::Show);
// The baseline search's first call: item 0 into `vdProjeto` only.
void GetVdProjeto(TNetConnection& net, QObject* form, const QString& J, const QString& C, const QString& F,
                  RecordSet& vdProjeto, Busy busy = Busy::Show);
void GetPesqBaseline(TNetConnection& net, QObject* form, const QString& projeto, RecordSet& target,
                     Busy busy = Busy::Show);
void GetVdBaseline(TNetConnection& net, QObject* form, const QString& projeto, const QString& B,
                   RecordSet& target, Busy busy = Busy::Show);

// --- Activities ------------------------------------------------------------------------------------

// `limite`: the limit date of future schedule items; empty when the option is off. The refetch of the
// project items passes Busy::Skip.
void GetAtivProj(TNetConnection& net, QObject* form, const QString& F, const QString& J, const QString& B,
                 const QDateTime& limite, RecordSet& target, Busy busy = Busy::Show);
// Into cdsAtivCSA or cdsAtivCSAAux.
void GetAtivCSA(TNetConnection& net, QObject* form, const QString& E, const QDateTime& D, const QString& F,
                const QString& C, const QString& N, RecordSet& target, Busy busy = Busy::Show);
// `inicio` in-out: the activity start.
void GetVdAtiv(TNetConnection& net, QObject* form, const QString& E, const QString& F, const QString& C,
               const QString& N, const QDateTime& D, QDateTime& inicio, RecordSet& target,
               Busy busy = Busy::Show);
// Stores the change packet of the activities list of a CSA (cdsAtivCSA). No record set is loaded.
void SetAtivCSA(TNetConnection& net, QObject* form, const ChangePacket& ativCSA, Busy busy = Busy::Show);

// --- Reports ---------------------------------------------------------------------------------------

// The filter in-out: the four strings of Filtro, then its two dates.
void GetOrdFatu(TNetConnection& net, QObject* form, QString& stEmpresa, QString& stTodasEmp,
                QString& stFuncionario, QString& stTodosFunc, QDateTime& dtIni, QDateTime& dtFin,
                RecordSet& target, Busy busy = Busy::Show);
void GetHrTrab(TNetConnection& net, QObject* form, QString& stEmpresa, QString& stTodasEmp,
               QString& stFuncionario, QString& stTodosFunc, QDateTime& dtIni, QDateTime& dtFin,
               RecordSet& target, Busy busy = Busy::Show);
void GetRelServPres(TNetConnection& net, QObject* form, QString& stEmpresa, QString& stTodasEmp,
                    QString& stFuncionario, QString& stTodosFunc, QDateTime& dtIni, QDateTime& dtFin,
                    RecordSet& target, Busy busy = Busy::Show);
void GetPeriodo(TNetConnection& net, QObject* form, QString& stEmpresa, QString& stTodasEmp,
                QString& stFuncionario, QString& stTodosFunc, QDateTime& dtIni, QDateTime& dtFin,
                RecordSet& target, Busy busy = Busy::Show);
// GetHrTrab with the filter by value (the worked hours of one record: "_" C "_", "", "_" F "_", "", D, D).
void GetHrTrabPorValor(TNetConnection& net, QObject* form, const QString& stEmpresa,
                       const QString& stTodasEmp, const QString& stFuncionario, const QString& stTodosFunc,
                       const QDateTime& dtIni, const QDateTime& dtFin, RecordSet& target,
                       Busy busy = Busy::Show);

// The print log: a report printed (`output` "I") or saved as PDF ("P"), by the code of its definition,
// with the filter it covered (the four texts and two dates of Filtro), its audit period (empty dates
// when it has none) and how many CSAs it held. The server adds the operator and its clock. No record
// set is loaded.
void SetImpressaoRel(TNetConnection& net, QObject* form, const QString& code, const QString& output,
                     const QString& stEmpresa, const QString& stTodasEmp, const QString& stFuncionario,
                     const QString& stTodosFunc, const QDateTime& dtIni, const QDateTime& dtFin,
                     const QDateTime& dtIniAud, const QDateTime& dtFinAud, int csaCount,
                     Busy busy = Busy::Show);

} // namespace csa::calls
