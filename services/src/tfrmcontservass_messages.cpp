/*
 * Registers the texts this screen shows in msgPadrao, each line holding a key, a bar and the
 * Portuguese text. Besides errors and questions the list holds plain words such as the audit
 * verdicts, the activity names and yes and no. The constructor calls it once, before the pages are
 * created.
 */
#include "csa/services/tfrmcontservass.h"

namespace csa {

void TfrmContServAss::createMessages() {
    // Keys must be kept exactly, as several differ by little: DtServ_Inf is a missing service
    // date, DtServ_Inv a date without a schedule and DtServ< a date after today. In the data
    // page's block, _Inf marks a value left out, _Not one that is not registered and _Inv one
    // without a matching schedule. Prazo_Inv is written as two adjoining literals that the
    // compiler joins; the space after "no" at the end of the first keeps it apart from "máximo".
    msgPadrao.addLines({
        // References of the data page.
        QStringLiteral("DtServ_Inf|Data de serviço deve ser informada."),
        QStringLiteral("Func_Inf|Funcionário deve ser informado."),
        QStringLiteral("Func_Not|Funcionário não cadastrado."),
        QStringLiteral("Func_Inv|Não existe agenda cadastrada para o funcionário na data informada."),
        QStringLiteral("Clie_Not|Cliente não cadastrado."),
        QStringLiteral(
            "Clie_Inv|Não existe agenda cadastrada para o funcionário na data e cliente informado."),
        QStringLiteral("LicUso_Not|Filial (licença de uso) não cadastrada."),
        QStringLiteral("RepClie_Not|Representante do cliente não cadastrado."),
        QStringLiteral("Prop_Not|Proposta não cadastrada."),
        QStringLiteral("Vers_Not|Versão da proposta não cadastrada."),
        QStringLiteral("TipoServ_Not|Tipo de serviço não cadastrado."),
        // Project and baseline.
        QStringLiteral("Clie_Inf|Cliente deve ser informado."),
        QStringLiteral("prj_n_cad|Projeto não cadastrado para o cliente informado."),
        QStringLiteral("base_n_cad|Baseline não cadastrada para o projeto informado."),
        // Saving, editing and deleting.
        QStringLiteral("OBS_INF|Observação sobre auditoria deve ser informada."),
        QStringLiteral("Oper_n|Operador não tem permissão para excluir csa."),
        QStringLiteral("Excl|Confirma exclusão?"),
        // Closing.
        QStringLiteral("Alt_pend|Há alterações não gravadas. Deseja descartá-las e fechar a janela?"),
        // Service date and CSA confirmation.
        QStringLiteral("DtServ_Inv|Não existe agenda cadastrada para a data de serviço informada."),
        QStringLiteral(
            "Prazo_Inv|A diferença de dias entre a data de serviço e a data de hoje deve ser de, no "
            "máximo, 7 dias."),
        QStringLiteral("DtServ<|Data de serviço deve ser menor ou igual à data de hoje."),
        QStringLiteral("nh_ativ_cad|Operação Bloqueada. Não há atividade cadastrada para essa CSA."),
        QStringLiteral("CSA_CONFIRMA|CSA confirmada com sucesso."),
        // Audit verdicts.
        QStringLiteral("CO|Conforme"),
        QStringLiteral("NC|Não - Conforme"),
        // Activities.
        QStringLiteral("almoco|Almoço"),
        QStringLiteral("outros|Outros"),
        QStringLiteral("saida|Saída eventual"),
        QStringLiteral("sim|Sim"),
        QStringLiteral("nao|Não"),
    });
}

} // namespace csa
