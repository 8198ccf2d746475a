#pragma once

#include <QDateTime>
#include <QString>

namespace csa {

class RecordSet;

// The key of a service record (CSA) as the per-CSA server calls take it: E CDEMPRESA, F CDFUNC,
// C CDCLIENTE, N NRSERVPREST (field texts) and D DTSERVPREST.
struct ServiceRecordKey {
    QString E;
    QString F;
    QString C;
    QString N;
    QDateTime D;
};

// The key of the current row of cdsServPres (empty texts and a null date without one).
ServiceRecordKey currentServiceRecordKey(RecordSet& cdsServPres);

} // namespace csa
