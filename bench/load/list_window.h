#pragma once

#include "csa/data/recordset.h"
#include "csa/net/call.h"
#include "csa/net/tnetconnection.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbgrid.h"

#include <QDateTime>
#include <QWidget>

namespace csa::bench {

// The client side of the list as the screen has it: the service record set cdsServPres behind a data
// source and a grid in a shown window, its own server connection, and the filter's values. Needs a
// QApplication (the offscreen platform will do) and a signed-on session.
class ListWindow {
public:
    ListWindow();
    ~ListWindow();
    ListWindow(const ListWindow&) = delete;
    ListWindow& operator=(const ListWindow&) = delete;

    // The filter's period; every client and every employee.
    void setPeriod(QDate first, QDate last);

    // GetServPres through the call envelope into cdsServPres, then events until the grid painted its
    // first rows. Returns the elapsed milliseconds.
    double load();

    struct RefreshTimes {
        double totalMs = 0;
        double locateMs = 0; // the locate's share
    };

    // The refresh of the list: busy indicator on, the key fields' display texts of the current row
    // remembered, GetServPres again with the same filter, that row located, indicator off; then events
    // until the grid painted it. Throws csa::Error when the row is not found again.
    RefreshTimes refresh();

    // The bytes of the data packet GetServPres returns for the filter, by a call outside the envelope that
    // loads nothing.
    qsizetype packetBytes();

    RecordSet& servPres() { return m_servPres; }
    void moveToLastRow(); // and wait until the grid shows it

private:
    CallReply rawCall(); // GetServPres outside the envelope; throws csa::Error when it fails
    void waitUntilPainted(int paintsBefore) const;

    QWidget m_window;
    RecordSet m_servPres;
    TDataSource m_dataSource;
    TDBGrid* m_grid;
    TNetConnection m_net;
    QObject* m_paintCounter;
    QDateTime m_dtIni;
    QDateTime m_dtFin;
    QString m_stEmpresa = QStringLiteral(" ");
    QString m_stTodasEmp = QStringLiteral("T");
    QString m_stFuncionario = QStringLiteral(" ");
    QString m_stTodosFunc = QStringLiteral("T");
};

} // namespace csa::bench
