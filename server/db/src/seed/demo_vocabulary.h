#pragma once

#include <QStringList>

// Words and phrases of the demo data: Brazilian names, companies, places and service texts.
namespace csa::serverdb::demo {

const QStringList& firstNames();
const QStringList& surnames();
const QStringList& companyCores();   // "Paulista", "Rio Verde", ...
const QStringList& companySectors(); // "Metalúrgica", "Transportadora", ...
const QStringList& legalSuffixes();  // "Ltda", "S.A.", ...
const QStringList& cities();         // "Campinas - SP", ...
const QStringList& streets();
const QStringList& proposalScopes(); // reference texts of proposal versions
const QStringList& projectNames();
const QStringList& scheduleTasks();     // schedule item descriptions
const QStringList& serviceReferences(); // CSA references without a project
const QStringList& workSentences();     // description sentences
const QStringList& auditRemarks();      // observations of a non-conforming audit

struct NamedCode {
    const char* code;
    const char* name;
};

struct GeneralActivity {
    const char* code;
    const char* name;
    char kind;   // 'A', 'O', 'S'
    char billed; // 'S', 'N'
};

const QList<NamedCode>& serviceTypes();
const QList<GeneralActivity>& generalActivities();

} // namespace csa::serverdb::demo
