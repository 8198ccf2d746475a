/*
 * Keeps a catalog of "key|text" lines and shows its messages through the current prompter. The
 * constructors fill the catalog, Msg looks a text up, and ShowMsg picks the prompt from the
 * buttons and the message kind.
 */
#include "csa/lib/tmessages.h"

#include <QDebug>

namespace csa {

TMessages::TMessages(const QStringList& lines) {
    addLines(lines);
}

TMessages::TMessages(const QString& text) {
    addLines(text.split(QLatin1Char('\n')));
}

void TMessages::addLines(const QStringList& lines) {
    for (const QString& raw : lines) {
        QString line = raw;
        // Splitting at the newline leaves the carriage return of CRLF text at the line's end.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Only the first bar separates: "E01|a|b" gives key "E01" and text "a|b". The key is
        // trimmed, while the text keeps its spaces.
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar < 0) {
            qWarning().noquote() << "message catalog: line without \"|\" skipped:" << line;
            continue;
        }
        const QString key = line.left(bar).trimmed();
        if (m_texts.contains(key))
            qWarning().noquote() << "message catalog: repeated key" << key;
        // A repeated key replaces the earlier text, so the last line wins.
        m_texts.insert(key, line.mid(bar + 1));
    }
}

bool TMessages::contains(const QString& key) const {
    return m_texts.contains(key);
}

int TMessages::count() const {
    return int(m_texts.size());
}

QString TMessages::Msg(const QString& key) const {
    const auto found = m_texts.constFind(key);
    if (found != m_texts.constEnd())
        return *found;
    qWarning().noquote() << "message catalog: unknown key" << key;
    // The key itself stands in for the missing text, so the prompt is not blank.
    return key;
}

Answer TMessages::ShowMsg(const QString& key, MsgKind kind, Buttons buttons, int /*helpContext*/) const {
    const QString text = Msg(key);
    // Any choice beyond a plain Ok becomes a question, and kind is then ignored.
    if (buttons != Buttons::Ok)
        return prompter().question(text, buttons);
    switch (kind) {
    case MsgKind::Error:
        prompter().error(text);
        break;
    case MsgKind::Warning:
        prompter().warning(text);
        break;
    case MsgKind::Information:
    case MsgKind::Confirmation:
        prompter().information(text);
        break;
    }
    return Answer::Ok;
}

} // namespace csa
