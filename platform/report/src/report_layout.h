#pragma once

#include "csa/report/report_definition.h"
#include "csa/report/report_document.h"
#include "csa/report/report_environment.h"
#include "csa/report/report_params.h"

#include <QHash>

namespace csa {
class RecordSet;
}

namespace csa::report {

// What a definition is laid out with: its rows (none for a report of one pass), the other data sources
// by name, the parameters as the run left them, and the environment.
struct LayoutInput {
    const RecordSet* rows = nullptr;
    QString rowsName; // for messages
    QHash<QString, const RecordSet*> sources;
    ReportParams params;
    ReportEnvironment environment;
};

// Lays the definition out in pages. Fields, sources, parameters and formats that the data does not have
// are reported as DefinitionError at the line that names them, before anything is laid out.
Document layoutReport(const Definition& definition, const LayoutInput& input);

} // namespace csa::report
