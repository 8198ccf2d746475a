#pragma once

#include <QString>

// Reading a rendered PDF back with poppler's tools, as a reader would see it.
namespace csa::test {

// The text of the PDF in its layout (pdftotext -layout); pages separated by form feeds. Fails the
// running test when the tool does not run.
QString pdfText(const QString& path);

// The number of pages (pdfinfo).
int pdfPages(const QString& path);

} // namespace csa::test
