#pragma once

#include <QList>
#include <QStringList>
#include <QTextStream>

namespace csa::serverapp {

// Writes rows under their headings as columns padded to their widest cell, a rule under the headings.
void writeTextTable(QTextStream& out, const QStringList& headings, const QList<QStringList>& rows);

} // namespace csa::serverapp
