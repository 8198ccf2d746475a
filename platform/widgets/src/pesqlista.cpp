/*
 * Lets the user tick codes in a dialog and exchanges the choice as one string. PesquisaLista
 * splits the incoming list with codesOf, gives the codes to a check model laid over the record
 * set's rows, and after OK joins the checked ones with codeList. list is both input and output,
 * and keeps its value when the set is empty or the dialog is cancelled.
 */
#include "csa/widgets/pesqlista.h"

#include "code_check_model.h"
#include "column_widths.h"
#include "csa/data/recordset.h"
#include "csa/lib/prompts.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdatasource.h"
#include "list_window.h"

#include <QDialog>
#include <QHeaderView>
#include <QTableView>

namespace csa::Pesqlista {

namespace {
const QChar kMark = QLatin1Char('_');
const QChar kJoin = QLatin1Char(',');
constexpr int kRowPadding = 6; // a row: a line of text and room for its check box
} // namespace

// The codes 10 and 25 become _10_,_25_ and no codes become an empty string. With a mark on both
// sides, a search for _1_ does not match inside _10_.
QString codeList(const QStringList& codes) {
    QStringList entries;
    for (const QString& code : codes)
        entries.append(kMark + code + kMark);
    return entries.join(kJoin);
}

QStringList codesOf(const QString& list) {
    QStringList codes;
    for (const QString& entry : list.split(kJoin, Qt::SkipEmptyParts)) {
        const QString trimmed = entry.trimmed();
        // More than two characters are required, so a bare pair of marks is no code. Entries
        // without both marks are skipped: _10_, 25, _30_ gives 10 and 30.
        if (trimmed.size() > 2 && trimmed.startsWith(kMark) && trimmed.endsWith(kMark))
            codes.append(trimmed.mid(1, trimmed.size() - 2));
    }
    return codes;
}

bool PesquisaLista(TDataSource* dataSource, const QString& keyField, const QString& captions,
                   bool singleChoice, QString& list) {
    const QString title = captions.section(QLatin1Char('|'), 0, 0);
    // Everything after the first bar, further bars included, is the message for an empty set.
    const QString emptyText = captions.section(QLatin1Char('|'), 1);
    RecordSet* dataSet = dataSource ? dataSource->dataSet() : nullptr;
    if (!dataSet || dataSet->isEmpty()) {
        prompter().information(emptyText);
        return false;
    }
    const int keyIndex = dataSet->field(keyField).index();

    QDialog dialog(listWindowParent());
    dialog.setObjectName(QStringLiteral("frmPesquisaLista"));
    auto* rows = new RecordSetModel(&dialog);
    rows->setDataSet(dataSet);
    auto* checks = new CodeCheckModel(*dataSet, keyIndex, singleChoice, &dialog);
    checks->setSourceModel(rows);
    checks->setCheckedCodes(codesOf(list));
    auto* view = new QTableView(&dialog);
    view->setObjectName(QStringLiteral("dbgPesquisaLista"));
    view->setModel(checks);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + kRowPadding);
    // Column widths have to be settled before buildListWindow, which adds up the header's length.
    sizeColumns(*view, *rows);
    buildListWindow(dialog, title, view);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    list = codeList(checks->checkedCodes());
    return true;
}

} // namespace csa::Pesqlista
