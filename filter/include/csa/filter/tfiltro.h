#pragma once

#include <QDateTime>
#include <QString>

namespace csa {

// The filter last applied to the list of service records: a company list and its all-companies flag, an
// employee list and its all-employees flag ("T" means any value), and the period of service dates.
struct TFILTRO {
    QString stEmpresa;
    QString stTodasEmp;
    QString stFuncionario;
    QString stTodosFunc;
    QDateTime dtServIni; // empty: the zero date
    QDateTime dtServFin;
};

} // namespace csa
