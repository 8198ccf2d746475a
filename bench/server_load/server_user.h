#pragma once

#include "audit_choices.h"
#include "csa/data/recordset.h"
#include "load_client.h"
#include "load_run.h"

// Where the users of the server find it and who they sign on as.
struct ServerTarget {
    quint16 port = 0;
    QString password; // of the plan's auditor
    AuditPlan plan;
};

// An auditor at the screen, through csa-server: GetServPres of a month into cdsServPres, GetDescServPres,
// GetHorario and GetAtivCSA of one row, then its verdict edited and posted in that record set and sent
// as its change packet with SetServPres. A refused conflict is counted, not an error.
class ServerUser : public AuditUser {
public:
    ServerUser(const ServerTarget& target, int index); // connects and signs on; throws csa::Error

    // The steps one after the other, each due at once.
    void cycle(const LoadWindow& window, LoadTally& tally) override;

    // The steps of a cycle. The latency of each counts from `dueNs`, on the load's clock; of the second and
    // third detail calls, from the reply to the one before, as the screen sends them.
    void list(qint64 dueNs, const LoadWindow& window, LoadTally& tally); // a month at random
    bool choose(); // a CSA of the list that the auditor may audit made current; false when none
    void detail(qint64 dueNs, const LoadWindow& window, LoadTally& tally);
    void post(qint64 dueNs, const LoadWindow& window, LoadTally& tally); // the current CSA's verdict

private:
    struct ListedKey {
        QString company;
        QString employee;
        QString client;
        QString number;
        QDateTime date;
    };

    LoadClient m_client;
    AuditChoices m_choices;
    csa::RecordSet m_list;
    ListedKey m_key;
};
