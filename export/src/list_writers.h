#pragma once

#include "csa/export/list_export.h"

class QIODevice;

namespace csa {

// Told after each kExportProgressRows rows and at the end; false stops the writing.
using RowsWritten = std::function<bool(int rows)>;

// Returns false when stopped; throws csa::Error when the device or the file refuses to be written.
bool writeCsv(const ExportList& list, QIODevice& out, const RowsWritten& written);
bool writeXlsx(const ExportList& list, const QString& path, const RowsWritten& written);

} // namespace csa
