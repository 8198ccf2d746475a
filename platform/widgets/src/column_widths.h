#pragma once

class QTableView;

namespace csa {

class RecordSetModel;

// Gives each column of a view over the model its width: the column's own width in classic pixels, else
// the field's display width in characters of the view's font, else the header's default; widened where
// needed so that its title, the texts of its first rows and its drop-down choices show uncut.
void sizeColumns(QTableView& view, const RecordSetModel& model);

// Widens the columns whose texts in the rows from `first` to `last` would not show whole; never narrows.
void widenColumns(QTableView& view, int first, int last);

} // namespace csa
