#pragma once

#include <QByteArray>
#include <QStringView>
#include <string_view>

namespace csa::rtf {

// Appends RTF to a buffer: control words with the delimiters they need, and text escaped for code
// page 1252 with \uN? for everything outside it.
class RtfOutput {
public:
    void word(std::string_view name);
    void word(std::string_view name, int value);
    // Braces, "\*" and line ends, written as they are.
    void raw(std::string_view bytes);
    void text(QStringView text);

    const QByteArray& bytes() const { return m_out; }

private:
    void character(QChar c);

    QByteArray m_out;
    bool m_afterWord = false; // a letter, digit, blank or '-' written now would extend the last word
};

} // namespace csa::rtf
