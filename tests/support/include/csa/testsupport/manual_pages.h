#pragma once

#include <QStringList>

namespace csa::testsupport {

// The manual page of a program in the repository: docs/man/<name>.1.
QString manualPage(const QString& name);

// What the manual page tools find wrong in `path`: groff's warnings (all of them), or a NAME section that
// lexgrog cannot read. Empty when nothing.
QString manualPageWarnings(const QString& path);

// The long options that a --help text lists ("port" for "  --port <porta>") and the manual page at `path`
// does not name (written \-\-port there), in the help's order. An unreadable page misses them all.
QStringList optionsMissingFromManualPage(const QString& path, const QString& help);

} // namespace csa::testsupport
