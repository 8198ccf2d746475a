#pragma once

#include <QDateTime>
#include <QString>

namespace csa {

class RecordSet;

// The fields of the current service record that the per-CSA server calls take, by their letters:
// E CDEMPRESA, F CDFUNC, C CDCLIENTE, N NRSERVPREST, D DTSERVPREST, J CDPROJETO, B NRBASELINEPR.
struct CsaKey {
    explicit CsaKey(RecordSet& servPres);

    QString E;
    QString F;
    QString C;
    QString N;
    QDateTime D;
    QString J;
    QString B;
};

} // namespace csa
