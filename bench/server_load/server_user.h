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
    void cycle(const LoadWindow& window, LoadTally& tally) override;

private:
    struct ListedKey {
        QString company;
        QString employee;
        QString client;
        QString number;
        QDateTime date;
    };

    int chooseRow(); // a row the auditor may audit, -1 when none
    void post(const ListedKey& key, const LoadWindow& window, LoadTally& tally); // the current row's verdict

    LoadClient m_client;
    AuditChoices m_choices;
    csa::RecordSet m_list;
};
