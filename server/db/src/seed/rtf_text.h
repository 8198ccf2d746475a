#pragma once

#include <QByteArray>
#include <QStringList>

namespace csa::serverdb::demo {

// A Rich Text Format document (code page 1252, Arial 10) with one paragraph per text.
QByteArray rtfDocument(const QStringList& paragraphs);

} // namespace csa::serverdb::demo
