#pragma once

#include <QString>
#include <exception>
#include <string>

namespace csa {

// The silent abort: ends the running operation without a message (a failed check already showed its
// text, or the refusal is meant to be silent). The event-loop guard swallows it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "aborted"; }
};

// A failure that carries a message for the user (server refusal, database error, malformed data).
class Error : public std::exception {
public:
    explicit Error(QString message, QString code = {})
        : m_message(std::move(message))
        , m_code(std::move(code))
        , m_utf8(m_message.toStdString()) {}
    const QString& message() const { return m_message; }
    const QString& code() const { return m_code; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    QString m_code;
    std::string m_utf8;
};

} // namespace csa
