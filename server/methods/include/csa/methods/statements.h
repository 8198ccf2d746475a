#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The statements the methods of the audit cycle run, as the methods themselves take them, so that other
// programs (the benchmarks' references) run exactly the same texts. Every text has "?" placeholders; a
// CSA is bound by its key in the order company, employee, client, service date, number.
namespace csa::methods::statements {

// A statement with the values of its placeholders, in order, in their stored form.
struct BoundStatement {
    QString sql;
    QVariantList values;
};

// GetServPres for the service dates first..last, every client and every employee (flags "T"): the
// columns of cdsServPres in order, the three that the server composes (PROPOSTA, DTINCLUSAO,
// DTAUDITORIA) selected as NULL.
BoundStatement servPresList(QDate first, QDate last);

const QString& descriptionSelect(); // GetDescServPres
const QString& horarioSelect();     // GetHorario
const QString& activitiesSelect();  // GetAtivCSA

// SetServPres of a modified CSA: the stored row read inside the write transaction (and locked where the
// database locks rows, PostgreSQL), compared with what the client read; the operator's right (operator,
// authorisation); the update of the row as read, which counts the write up.
const QString& lockedSelect(bool locksRows);
const QString& rightsSelect();
const QString& auditUpdate(); // writable fields, operator, time, key, version read

const QStringList& lockedFields();   // the columns of lockedSelect: the stored fields, then NRVERSAOCSA
const QStringList& writableFields(); // the fields auditUpdate sets first, in order (an insertion's too)

} // namespace csa::methods::statements
