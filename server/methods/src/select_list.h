#pragma once

#include "csa/data/field_def.h"

#include <QStringList>

namespace csa::methods {

// "SELECT a, b, ..." for a layout from the expression of each field, in order (an empty expression
// selects NULL, for a field the server composes), then the `extra` columns.
QString selectList(const FieldDefs& fields, const QStringList& expressions, const QStringList& extra = {});

} // namespace csa::methods
