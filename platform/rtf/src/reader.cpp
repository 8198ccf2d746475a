#include "cp1252.h"
#include "csa/rtf/rtf.h"
#include "document_sink.h"
#include "parser.h"
#include "plain_text_sink.h"

#include <QStringDecoder>
#include <QTextDocument>
#include <optional>

namespace csa::rtf {

namespace {

constexpr QByteArrayView kUtf8Mark = "\xEF\xBB\xBF";

QByteArrayView withoutByteOrderMark(QByteArrayView bytes) {
    return bytes.startsWith(kUtf8Mark) ? bytes.sliced(kUtf8Mark.size()) : bytes;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the blanks from `at` on end.
qsizetype afterBlanks(QByteArrayView bytes, qsizetype at) {
    while (at < bytes.size() && isBlank(bytes[at]))
        ++at;
    return at;
}

// The document from its opening brace on, or nothing when `bytes` is not RTF. Blanks may stand before the
// brace and between the brace and \rtf.
std::optional<QByteArrayView> rtfDocument(QByteArrayView bytes) {
    bytes = withoutByteOrderMark(bytes);
    bytes = bytes.sliced(afterBlanks(bytes, 0));
    if (!bytes.startsWith('{') || !bytes.sliced(afterBlanks(bytes, 1)).startsWith("\\rtf"))
        return std::nullopt;
    return bytes;
}

// Text stored without RTF: UTF-8 when it is valid UTF-8, code page 1252 otherwise.
QString decodePlainText(QByteArrayView bytes) {
    bytes = withoutByteOrderMark(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        text.clear();
        text.reserve(bytes.size());
        for (const char byte : bytes)
            text += cp1252::toUnicode(static_cast<unsigned char>(byte));
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.removeIf([](QChar c) {
        return (c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0xFDD0 ||
               c.unicode() == 0xFDD1;
    });
    return text;
}

} // namespace

ReadReport read(const QByteArray& rtf, QTextDocument& into) {
    const bool undoRedo = into.isUndoRedoEnabled();
    into.setUndoRedoEnabled(false);
    into.clear();

    ReadReport report;
    if (const std::optional<QByteArrayView> document = rtfDocument(rtf)) {
        DocumentSink sink(into);
        report = Parser(*document, sink).run();
    } else {
        into.setPlainText(decodePlainText(rtf));
    }

    into.setUndoRedoEnabled(undoRedo);
    into.setModified(false);
    return report;
}

QString plainText(const QByteArray& rtf) {
    PlainTextSink sink;
    if (const std::optional<QByteArrayView> document = rtfDocument(rtf)) {
        Parser(*document, sink).run();
    } else {
        sink.beginParagraph();
        sink.text(decodePlainText(rtf), RunFormat{});
    }
    return sink.result();
}

} // namespace csa::rtf
