/*
 * A rich text box bound to a field through a FieldLink. An optional reader and writer convert
 * between the field's bytes and the document; without them the bytes are plain UTF-8 text. m_shown
 * remembers the bytes the document stands for, and with the document's modified flag it decides
 * whether show() has to rebuild.
 */
#include "csa/widgets/tdbrichedit.h"

#include "field_link.h"

#include <QKeyEvent>
#include <QTextDocument>

namespace csa {

TDBRichEdit::TDBRichEdit(QWidget* parent)
    : QTextEdit(parent)
    , DataControl(new FieldLink(
          this, {[this](const Field* field) { show(field); }, [this](Field& field) { store(field); }, {}})) {
    connect(this, &QTextEdit::textChanged, this, &TDBRichEdit::changed);
    connect(this, &QTextEdit::textChanged, link(), &FieldLink::userChanged);
    connect(link(), &FieldLink::exited, this, &TDBRichEdit::exited);
}

void TDBRichEdit::setCodec(Reader reader, Writer writer) {
    m_reader = std::move(reader);
    m_writer = std::move(writer);
    // Forgetting the shown bytes makes the refresh decode the same field content again with the
    // new reader.
    m_shown.clear();
    link()->refresh();
}

void TDBRichEdit::show(const Field* field) {
    const QByteArray bytes = !field                                 ? QByteArray()
                             : field->def().type == FieldType::Blob ? field->asBytes()
                                                                    : field->asString().toUtf8();
    // Rebuilding for identical bytes would lose the cursor and undo history; a modified document
    // is rebuilt even then, which discards the edits.
    if (bytes == m_shown && !document()->isModified())
        return;
    m_shown = bytes;
    if (bytes.isEmpty())
        document()->clear();
    else if (m_reader)
        m_reader(bytes, *document());
    else
        setPlainText(QString::fromUtf8(bytes));
    document()->setModified(false);
}

void TDBRichEdit::store(Field& field) {
    const QByteArray bytes = m_writer ? m_writer(*document()) : document()->toPlainText().toUtf8();
    // Recorded before the field is set, so a show() that brings back the same bytes leaves the
    // document as it is.
    m_shown = bytes;
    document()->setModified(false);
    if (field.def().type == FieldType::Blob)
        field.setValue(bytes);
    else
        field.setText(QString::fromUtf8(bytes));
}

void TDBRichEdit::keyPressEvent(QKeyEvent* event) {
    link()->handleKey(event, isReadOnly(), [this](QKeyEvent* key) { QTextEdit::keyPressEvent(key); });
}

} // namespace csa
