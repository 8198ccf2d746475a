#pragma once

#include "csa/data/packet.h"

class QSqlQuery;

namespace csa {

// Reads the rows of an executed query into a data packet. With `declared` fields the columns are matched
// by name (case ignored) and converted to each field's type; otherwise the layout follows the result's
// columns. Throws csa::Error for a declared field the result lacks or a value that does not convert.
DataPacket readQueryPacket(QSqlQuery& query, const FieldDefs& declared);

} // namespace csa
