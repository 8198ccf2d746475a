/*
 * Carries text between the lookup queries, their parameters and the record sets, always finding
 * fields and parameters by name.
 */
#include "lookup_support.h"

#include "csa/lib/tadoibquery.h"

namespace csa {

void reopenQuery(TADOIBQuery& query, std::initializer_list<std::pair<const char*, QString>> params) {
    query.Close();
    for (const auto& [name, value] : params)
        query.ParamByName(QLatin1String(name)).setAsString(value);
    query.Open();
}

QString fieldText(RecordSet& set, const char* name) {
    return set.field(QLatin1String(name)).asString();
}

void copyFields(RecordSet& target, RecordSet& source,
                std::initializer_list<std::pair<const char*, const char*>> fields) {
    // The order of the pairs matters: writing a code can run its change rule, which clears the
    // name written after it.
    for (const auto& [to, from] : fields)
        target.field(QLatin1String(to)).setAsString(source.field(QLatin1String(from)).asString());
}

} // namespace csa
