#pragma once

class QAbstractItemView;
class QWidget;

namespace csa {

// The selection of a list stays visible while the list has no focus.
void keepSelectionVisible(QAbstractItemView* view);

// A bold caption over a list or panel.
void makeBold(QWidget* widget);

} // namespace csa
