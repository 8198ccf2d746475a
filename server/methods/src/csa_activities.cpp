#include "csa_activities.h"

#include "csa/contracts/layouts.h"
#include "packet_rows.h"

namespace csa::methods {

QCborValue csaActivities(const QSqlDatabase& db, const CsaKey& key) {
    return selectPacket(
        db, layouts::cdsAtivCSA(),
        QStringLiteral(
            "SELECT COALESCE(NULLIF(A.DSATIVCSA, ''), R.DSITCRONOPRJ, G.NMATIVGERALCSA),"
            " A.DTHRINIAPROCSA, A.DTHRFIMAPROCSA, A.VRPERCCONCL, A.CDEMPRESA, A.CDFUNC, A.CDCLIENTE,"
            " A.DTSERVPREST, A.CDFILIAL, A.CDPROJETO, A.NRBASELINEPR, A.CDVERCRONPRJ,"
            " A.CDSEQCRONPRJ, A.CDATIVGERALCSA, A.IDCSAFATURADA, A.NRSERVPREST,"
            " COALESCE(A.IDATIVGERALCSA, G.IDATIVGERALCSA)"
            " FROM ATIVCSA A"
            " LEFT JOIN ITCRONPRJ R ON R.CDFILIAL = A.CDFILIAL AND R.CDPROJETO = A.CDPROJETO"
            " AND R.NRBASELINEPR = A.NRBASELINEPR AND R.CDVERCRONPRJ = A.CDVERCRONPRJ"
            " AND R.CDSEQCRONPRJ = A.CDSEQCRONPRJ"
            " LEFT JOIN ATIVGERALCSA G ON G.CDATIVGERALCSA = A.CDATIVGERALCSA WHERE ") +
            key.condition(QStringLiteral("A")) + QStringLiteral(" ORDER BY A.DTHRINIAPROCSA"),
        key.values());
}

} // namespace csa::methods
