#pragma once

#include "csa/serverdb/backend.h"

#include <QList>
#include <QString>

// What one run of bench_server_load measures.
struct ServerLoadOptions {
    bool openLoop = false; // --mode open: auditors on their own schedule; closed: as fast as answered
    int size = 40000;
    QList<int> clients;
    int seconds = 0;
    int warmupSeconds = 0;
    QList<csa::serverdb::Backend> backends{csa::serverdb::Backend::Sqlite,
                                           csa::serverdb::Backend::Postgresql};
    QString dataDir;
    quint16 port = 0;    // of the child csa-server; 0: a free one
    int stepClients = 0; // open loop: the auditors whose pace is stepped up (0: none)
    double maxPace = 0;  // ... up to this pace
};
