#pragma once

#include <QByteArray>
#include <QStringList>

// The statements csa-server runs for the calls of the audit cycle (server/methods), repeated here word for
// word for the direct reference; the list is bench/load's listSelect. Every CSA is named by its key
// values in the order company, employee, client, service date, number.
namespace direct {

QByteArray descriptionSelect(); // GetDescServPres
QByteArray horarioSelect();     // GetHorario
QByteArray activitiesSelect();  // GetAtivCSA

// SetServPres of a modified row: the stored columns read and locked (on PostgreSQL) inside the write
// transaction, the operator's right to audit, and the update that counts the write up.
QByteArray lockedSelect(bool locksRows);
QByteArray rightsSelect(); // operator, authorisation
QByteArray auditUpdate();  // writable fields, operator, time, key, version read

const QStringList& storedFields();   // the columns of lockedSelect, then NRVERSAOCSA
const QStringList& writableFields(); // the fields auditUpdate sets first, in order

} // namespace direct
