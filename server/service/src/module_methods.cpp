/*
 * Publishes the module's methods on a server by pairing each name that a client calls with the
 * function that answers it.
 */
#include "csa/methods/methods.h"
#include "csa/net/remote_server.h"
#include "csa/service/module_server.h"

namespace csa::service {

void addModuleMethods(RemoteServer& server) {
    struct Entry {
        const char* name;
        Handler handler;
    };
    // The name is the text under which the server knows the method, independent of the C++
    // identifier beside it: renaming a function leaves clients untouched, while changing the
    // string changes what they must call. A new method needs a line here to be registered by this
    // function.
    const Entry entries[] = {
        {"GetServPres", methods::GetServPres},
        {"GetDataServ", methods::GetDataServ},
        {"GetDescServPres", methods::GetDescServPres},
        {"GetHorario", methods::GetHorario},
        {"GetHistServPres", methods::GetHistServPres},
        {"GetProposta", methods::GetProposta},
        {"GetTipoServ", methods::GetTipoServ},
        {"GetPesqProjeto", methods::GetPesqProjeto},
        {"GetVdProjeto", methods::GetVdProjeto},
        {"GetPesqBaseline", methods::GetPesqBaseline},
        {"GetVdBaseline", methods::GetVdBaseline},
        {"GetAtivProj", methods::GetAtivProj},
        {"GetAtivCSA", methods::GetAtivCSA},
        {"GetVdAtiv", methods::GetVdAtiv},
        {"SetServPres", methods::SetServPres},
        {"SetConfirmaCSA", methods::SetConfirmaCSA},
        {"SetAtivCSA", methods::SetAtivCSA},
        {"GetOrdFatu", methods::GetOrdFatu},
        {"GetHrTrab", methods::GetHrTrab},
        {"GetRelServPres", methods::GetRelServPres},
        {"GetPeriodo", methods::GetPeriodo},
        {"SetImpressaoRel", methods::SetImpressaoRel},
    };
    // The names are registered under kModuleName, so changing that constant moves the whole table
    // to another module name at once.
    const QString module = QString::fromLatin1(kModuleName);
    for (const Entry& entry : entries)
        server.addMethod(module, QString::fromLatin1(entry.name), entry.handler);
}

} // namespace csa::service
