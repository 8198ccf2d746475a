#pragma once

#include "audit_choices.h"
#include "direct_connection.h"
#include "load_run.h"

// What the users of the direct reference reach and who they act for.
struct DirectTarget {
    csa::serverdb::DatabaseSettings database;
    AuditPlan plan;
};

// The reference of an auditor: the statements the server runs for the same cycle, straight on a
// connection of its own through the C interface. The list's rows are read value by value, one CSA the
// auditor may audit is kept as it was read, its detail is selected and its verdict written the way
// SetServPres writes it: locked, compared with what the list read (a conflict otherwise), the right
// checked, then updated with the version read.
class DirectUser : public AuditUser {
public:
    DirectUser(const DirectTarget& target, int index); // connects; throws csa::Error
    void cycle(const LoadWindow& window, LoadTally& tally) override;

private:
    // The listed values of the CSA chosen for the post: its key and its audit as the list read them.
    struct ListedCsa {
        DirectValues key;
        DirectValues audit;
    };

    bool writeVerdict(const ListedCsa& csa); // false on a conflict

    std::unique_ptr<DirectConnection> m_db;
    AuditChoices m_choices;
    bool m_locksRows;
};
