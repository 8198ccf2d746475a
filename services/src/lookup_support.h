#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

namespace csa {

class RecordSet;
class TADOIBQuery;

// Helpers of the reference lookups.

// The flag of a filter pair that lets any value through.
inline const QString kAnyValue = QStringLiteral("T");

// Reads a lookup query afresh: closed, its parameters set as text, opened.
void reopenQuery(TADOIBQuery& query, std::initializer_list<std::pair<const char*, QString>> params);

// The current text of a field of `set`, as the lookups pass it.
QString fieldText(RecordSet& set, const char* name);

// Writes fields of the current row of `source` into `target`, in order: target field <- source field.
void copyFields(RecordSet& target, RecordSet& source,
                std::initializer_list<std::pair<const char*, const char*>> fields);

} // namespace csa
