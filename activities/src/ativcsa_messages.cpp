/*
 * Fills the dialog's message catalog with lines of the form key|text, from which fail() takes the
 * text by its key.
 */
#include "csa/activities/tfrmativcsa.h"

namespace csa {

void TfrmAtivCSA::createMessages() {
    // A key must match the string given to fail() exactly, signs included: "perc_dev>0" is the
    // message for a missing percentage at confirmation, while "perc_dev" belongs to the range
    // check.
    msgPadrao.addLines({
        QStringLiteral("hr_n_val|A hora informada não é uma hora válida."),
        QStringLiteral("dtini_dev|Data inicial deve ser informada."),
        QStringLiteral("dtfin_dev|Data final deve ser informada."),
        QStringLiteral("hrini_dev|Hora inicial deve ser informada."),
        QStringLiteral("hrfin_dev|Hora final deve ser informada."),
        QStringLiteral("perc_dev|Valor do percentual deve ser maior que 0 e menor que 100."),
        QStringLiteral("perc_dev>0|Percentual deve ser maior que zero."),
        QStringLiteral("dtini>dtfin|Data/horário final dever ser maior que data/horário inicial."),
        QStringLiteral("ativ_j_cad|Já existe atividade cadastrada para data e horário informdos."),
        QStringLiteral("ativ_hr|Já existe uma atividade cadastrada para esse horário."),
        QStringLiteral("dt_ini_inf_n_dev|Data inicial não deve ser maior que a data do dia posterior a data "
                       "de serviço."),
        QStringLiteral(
            "dt_fin_inf_n_dev|Data final não deve ser maior que a data do dia posterior a data de serviço."),
    });
}

} // namespace csa
