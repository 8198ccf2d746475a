#pragma once

#include <QCborArray>
#include <QDateTime>
#include <QString>

namespace csa::calls {

// Wire forms of the arguments and the reading back of in-out arguments from the reply.
QCborValue textArg(const QString& text);
QCborValue dateTimeArg(const QDateTime& value);

// The value of argument `index` after the call; a value of another type throws csa::Error.
QString textAfterCall(const QCborArray& args, qsizetype index);
QDateTime dateTimeAfterCall(const QCborArray& args, qsizetype index);

} // namespace csa::calls
