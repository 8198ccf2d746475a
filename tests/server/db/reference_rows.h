#pragma once

#include <QSqlDatabase>
#include <QVariantMap>

// A small valid data set on a migrated database, for tests that need rows to refer to: employee
// 0000000001 of company "01", client 00000001 (CNPJ) with branch, representative, proposal 0000000100
// version 01 with service 001/001 of type 001, project PRJ1 (branch 0001) with baseline 001 and schedule
// item 001/00001, general activity 0001, group G1, operator OPER1; a second employee 0000000002 of
// company "02" and a second client 00000002 (CPF) with project PRJ2.
void insertReferenceRows(const QSqlDatabase& db);

// Inserts one row; the column names come from the test's own maps.
void insertRow(const QSqlDatabase& db, const QString& table, const QVariantMap& values);

// A valid CSA of 2026-12-01 referring to the reference rows, and a valid activity of it.
QVariantMap validServiceRecord();
QVariantMap validActivity();
