#pragma once

#include <QString>
#include <QStringList>

namespace csa::methods {

// What a change packet of cdsServPres may do with each of its fields.
enum class FieldRole {
    Key,             // identifies the CSA; given by an insert (the number is assigned), fixed afterwards
    Audit,           // verdict and observation: need "AUDP" and a CSA open to the operator for audit
    AuditStamp,      // who audited and when: set by the server when the verdict or the observation
                     // changes, kept otherwise; the packet's values are ignored
    Reference,       // references that may still change after the insertion (representative, service
                     // type, project and baseline, reference text)
    InsertReference, // references given only by the insertion (branch, proposal and version)
    ServerOwned,     // shift times, hours, situation, CHT, inclusion stamp: never written by the client
    Derived,         // names and texts that the server composes from the references; changes are ignored
};

// The role of a field of cdsServPres (Derived for a name that is not a stored column).
FieldRole servPresRole(const QString& field);

// The stored columns of SERVPREST that cdsServPres carries, in layout order.
const QStringList& servPresStoredFields();

} // namespace csa::methods
