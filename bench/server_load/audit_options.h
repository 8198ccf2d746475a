#pragma once

#include "csa/serverdb/backend.h"

#include <QList>
#include <QString>

// Values of the audit benchmarks' options. Both throw csa::Error for text that does not parse.
int wholeNumber(const QString& text);                           // 0 or more
QList<int> positiveNumbers(const QString& text);                // "16,64,256"
QList<csa::serverdb::Backend> backendList(const QString& text); // "sqlite,postgresql"
