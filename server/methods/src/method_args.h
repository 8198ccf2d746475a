#pragma once

#include "csa/net/call_context.h"

#include <QDateTime>
#include <optional>

namespace csa::methods {

// The arguments of one call, read by position. A wrong count or a value of the wrong type throws
// csa::Error with the code "bad_argument" and a message naming the method and the argument.
class MethodArgs {
public:
    MethodArgs(const CallContext& ctx, QCborArray& args, qsizetype count);
    MethodArgs(const CallContext& ctx, QCborArray& args, qsizetype minCount, qsizetype maxCount);

    qsizetype count() const { return m_args.size(); }

    QString text(qsizetype index) const;                    // text; null is empty
    QDateTime dateTime(qsizetype index) const;              // wall-clock date-time; null is empty
    QDate date(qsizetype index) const;                      // the date of dateTime(); null for empty
    qint64 integer(qsizetype index) const;                  // a whole number
    std::optional<QByteArray> bytes(qsizetype index) const; // byte string; null or absent is nothing

private:
    bool isAbsent(qsizetype index) const;
    [[noreturn]] void wrongType(qsizetype index, const char* expected) const;

    QString m_method;
    QCborArray& m_args;
};

} // namespace csa::methods
