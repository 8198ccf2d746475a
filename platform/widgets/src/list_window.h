#pragma once

#include <QString>

class QAbstractItemView;
class QDialog;
class QWidget;

namespace csa {

// The frame shared by the list windows: the view filling the dialog over OK and Cancel buttons
// ("OK", "Cancelar"); Enter confirms. The view is sized to its columns.
void buildListWindow(QDialog& dialog, const QString& title, QAbstractItemView* view);

// The window the list windows open over: the active window, if any.
QWidget* listWindowParent();

} // namespace csa
