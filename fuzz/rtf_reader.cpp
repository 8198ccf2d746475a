// A stored description as the screen opens it: read into a rich-text document, written back as RTF and
// read as plain text.
#include "csa/rtf/rtf.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray rtf(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument document;
    csa::rtf::read(rtf, document);
    const QByteArray written = csa::rtf::write(document);
    QTextDocument again;
    csa::rtf::read(written, again);
    csa::rtf::plainText(rtf);
    return 0;
}
