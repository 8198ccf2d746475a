#pragma once

#include "changed_rows.h"
#include "csa_key.h"
#include "reference_checks.h"

namespace csa::methods {

// The type of a field of cdsServPres.
FieldType servPresType(const QString& field);

// A value of a field of cdsServPres in the form the database binds (empty text as NULL, date-times as
// stored text).
QVariant boundServPresValue(const QString& field, const QVariant& value);

// "A, B, C" and "A = ?, B = ?": column lists for the fields.
QString columnList(const QStringList& fields);
QString assignmentList(const QStringList& fields);
QVariantList boundValues(const CsaValues& values, const QStringList& fields);

// The key of the CSA a row of a change packet read (modify, delete) or brings (insert).
CsaKey keyBefore(const ChangedRow& row);
CsaKey keyAfter(const ChangedRow& row);

} // namespace csa::methods
