#pragma once

#include "csa/lib/prompts.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace csa {

// Icon of a catalog message, as the classic dialog kinds.
enum class MsgKind { Error, Information, Warning, Confirmation };

// A window's message catalog, built from "key|text" lines. The key ends at the first "|"; everything
// after it, further "|" included, is the text. Blanks around the key are dropped; blank lines are
// skipped; a line without "|" or a repeated key is reported as a warning (a repeated key keeps the
// later text).
class TMessages {
public:
    TMessages() = default;
    explicit TMessages(const QStringList& lines);
    explicit TMessages(const QString& text); // one line per catalog entry

    void addLines(const QStringList& lines);
    bool contains(const QString& key) const;
    int count() const;

    // The text of a key; an unknown key gives the key itself and a warning in the log.
    QString Msg(const QString& key) const;

    // Shows the text through the prompt service and returns the answer. With Buttons::Ok the message is
    // shown by its kind (Error as error, Warning as warning, else information) and the answer is Ok; with
    // any other buttons it is asked as a question. `helpContext` keeps the classic call form; prompts have
    // no help pages.
    Answer ShowMsg(const QString& key, MsgKind kind = MsgKind::Information, Buttons buttons = Buttons::Ok,
                   int helpContext = 0) const;

private:
    QHash<QString, QString> m_texts;
};

} // namespace csa
