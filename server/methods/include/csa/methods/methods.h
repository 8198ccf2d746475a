#pragma once

#include "csa/net/call_context.h"

// The methods of the remote data module "KOV01500.rdmContServAss", by family. Each one reads its
// arguments from `args` (refusing wrong counts and types with csa::Error "bad_argument"), works on the
// connection's csa::methods::ServerConnection and returns a data packet, an array of them or null.
// The selection rules are described in docs/methods.md.
namespace csa::methods {

// Service list.
QCborValue GetServPres(CallContext& ctx, QCborArray& args);

// One CSA: the server's date, the description and the shift times.
QCborValue GetDataServ(CallContext& ctx, QCborArray& args);
QCborValue GetDescServPres(CallContext& ctx, QCborArray& args);
QCborValue GetHorario(CallContext& ctx, QCborArray& args);
// The history of one CSA, newest first.
QCborValue GetHistServPres(CallContext& ctx, QCborArray& args);

// Agenda and service types.
QCborValue GetProposta(CallContext& ctx, QCborArray& args);
QCborValue GetTipoServ(CallContext& ctx, QCborArray& args);

// Projects and baselines.
QCborValue GetPesqProjeto(CallContext& ctx, QCborArray& args);
QCborValue GetVdProjeto(CallContext& ctx, QCborArray& args);
QCborValue GetPesqBaseline(CallContext& ctx, QCborArray& args);
QCborValue GetVdBaseline(CallContext& ctx, QCborArray& args);

// Activities.
QCborValue GetAtivProj(CallContext& ctx, QCborArray& args);
QCborValue GetAtivCSA(CallContext& ctx, QCborArray& args);
QCborValue GetVdAtiv(CallContext& ctx, QCborArray& args);

// Writes.
QCborValue SetServPres(CallContext& ctx, QCborArray& args);
QCborValue SetConfirmaCSA(CallContext& ctx, QCborArray& args);
QCborValue SetAtivCSA(CallContext& ctx, QCborArray& args);

// Reports.
QCborValue GetOrdFatu(CallContext& ctx, QCborArray& args);
QCborValue GetHrTrab(CallContext& ctx, QCborArray& args);
QCborValue GetRelServPres(CallContext& ctx, QCborArray& args);
QCborValue GetPeriodo(CallContext& ctx, QCborArray& args);

// Print log.
QCborValue SetImpressaoRel(CallContext& ctx, QCborArray& args);

} // namespace csa::methods
