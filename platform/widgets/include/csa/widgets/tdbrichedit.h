#pragma once

#include "csa/widgets/data_control.h"

#include <QByteArray>
#include <QTextEdit>
#include <functional>

class QTextDocument;

namespace csa {

// A rich-text editor bound to a field holding a formatted document (RTF in a blob), by the rules of
// TDBEdit; formatting changes count as typing. The document format is pluggable: the reader fills the
// document from the field's bytes, the writer gives the bytes to store. Without them the field holds
// plain UTF-8 text.
class TDBRichEdit : public QTextEdit, public DataControl {
    Q_OBJECT
public:
    using Reader = std::function<void(const QByteArray& bytes, QTextDocument& document)>;
    using Writer = std::function<QByteArray(const QTextDocument& document)>;

    explicit TDBRichEdit(QWidget* parent = nullptr);

    void setCodec(Reader reader, Writer writer);

Q_SIGNALS:
    void changed(); // every change of the document, typed or shown
    void exited();  // the control was left; its document already reached the field

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show(const Field* field);
    void store(Field& field);

    Reader m_reader;
    Writer m_writer;
    QByteArray m_shown; // the field's bytes the document was last loaded from or stored as
};

} // namespace csa
