#pragma once

class QTableView;

namespace csa {

class RecordSetModel;

// Gives each column of a view over the model its width: the column's own width in pixels, else the
// field's display width in characters of the view's font, else the header's default.
void sizeColumns(QTableView& view, const RecordSetModel& model);

} // namespace csa
