#pragma once

#include <QString>

class QLineEdit;
class QTableView;

// The first title or cell text of the view that its column is too narrow to show whole (with the column
// title and the row in brackets); empty when the view shows every one uncut.
QString firstCutText(const QTableView& view);

// True when the box is wide enough to show `text` whole, in its own font and frame.
bool showsWhole(const QLineEdit& box, const QString& text);
