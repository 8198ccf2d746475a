/*
 * Assembles the common frame of the list dialogs and finds the window they open over.
 * buildListWindow derives the view's width from its columns, so the view needs its model and
 * column sizes before the call. Adding the view to the layout makes it a child of the dialog.
 */
#include "list_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace csa {

namespace {
constexpr int kMinimumWidth = 320;
constexpr int kMaximumWidth = 900;
constexpr int kListHeight = 320;
} // namespace

void buildListWindow(QDialog& dialog, const QString& title, QAbstractItemView* view) {
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancelar"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // Both frame edges and a vertical scroll bar come on top of the columns. A total of 200 is
    // raised to 320, and one of 1500 is held at 900.
    int width = 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (auto* table = qobject_cast<QTableView*>(view))
        width += table->horizontalHeader()->length();
    view->setMinimumWidth(qBound(kMinimumWidth, width, kMaximumWidth));
    view->setMinimumHeight(kListHeight);
    view->setFocus();
}

QWidget* listWindowParent() {
    return QApplication::activeWindow();
}

} // namespace csa
