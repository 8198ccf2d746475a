/*
 * A plain text box bound to a field through a FieldLink, with an optional length limit. Typed keys
 * and pasted text are both measured against room(), while text loaded from the field is shown
 * whole.
 */
#include "csa/widgets/tdbmemo.h"

#include "field_link.h"

#include <QKeyEvent>
#include <QMimeData>
#include <limits>

namespace csa {

TDBMemo::TDBMemo(QWidget* parent)
    : QPlainTextEdit(parent)
    , DataControl(new FieldLink(this, {[this](const Field* field) { show(field); },
                                       [this](Field& field) { field.setText(toPlainText()); },
                                       {}})) {
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::changed);
    connect(this, &QPlainTextEdit::textChanged, link(), &FieldLink::userChanged);
    connect(link(), &FieldLink::exited, this, &TDBMemo::exited);
}

void TDBMemo::show(const Field* field) {
    const QString shown = link()->textToShow(field);
    // Setting equal text again would reset the cursor and the undo history.
    if (toPlainText() != shown)
        setPlainText(shown);
}

int TDBMemo::room() const {
    if (m_maxLength == 0)
        return std::numeric_limits<int>::max();
    const QTextCursor cursor = textCursor();
    // Selected text is about to be replaced, so it does not count: with a limit of 10, 8
    // characters and 3 of them selected, 5 are kept and 5 more fit. Loaded text beyond the limit
    // gives 0.
    const int kept = int(toPlainText().size()) - (cursor.selectionEnd() - cursor.selectionStart());
    return qMax(0, m_maxLength - kept);
}

void TDBMemo::keyPressEvent(QKeyEvent* event) {
    const bool inserts = !event->text().isEmpty() && event->text().front().isPrint();
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keys that insert nothing, such as arrows and Backspace, still work in a full box.
    if ((inserts || newLine) && room() == 0) {
        event->accept();
        return;
    }
    link()->handleKey(event, isReadOnly(), [this](QKeyEvent* key) { QPlainTextEdit::keyPressEvent(key); });
}

void TDBMemo::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText())
        return;
    insertPlainText(source->text().left(room()));
}

} // namespace csa
