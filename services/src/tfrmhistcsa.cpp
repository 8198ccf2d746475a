/*
 * Shows the history of one CSA in a modal window, as a read-only table or, when there are no
 * lines, as a message in its place. The constructor builds everything from the text and lines the
 * caller passes and reads no data itself, so later changes to the history do not appear in an open
 * window.
 */
#include "csa/services/tfrmhistcsa.h"

#include "csa/widgets/classic_pixels.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace csa {

namespace {

// The order here, the order of the texts in the row loop and kChangeColumn belong together; moving
// a column means changing all three.
const QStringList kTitles{QStringLiteral("Data e hora"), QStringLiteral("Operador"),
                          QStringLiteral("Alteração"), QStringLiteral("Endereço")};
constexpr int kChangeColumn = 2;
constexpr QSize kOpeningSize(720, 320);

// Leaving out the editable flag makes the cell read-only while its row can still be selected. The
// tooltip gives the full text where a narrow column cuts it off, as the table does not wrap.
QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(text);
    return item;
}

} // namespace

TfrmHistCSA::TfrmHistCSA(const QString& csa, const QList<HistoryLine>& lines, QWidget* parent)
    : ModalForm(parent) {
    setObjectName(QStringLiteral("frmHistCSA"));
    setWindowTitle(QStringLiteral("Histórico da CSA"));
    auto* layout = new QVBoxLayout(panDados);
    layout->setContentsMargins(0, 0, 0, 0);
    lblCSA = new QLabel(csa, panDados);
    lblCSA->setObjectName(QStringLiteral("lblCSA"));
    lblCSA->setWordWrap(true);
    layout->addWidget(lblCSA);

    tblHistorico = new QTableWidget(int(lines.size()), int(kTitles.size()), panDados);
    tblHistorico->setObjectName(QStringLiteral("tblHistorico"));
    tblHistorico->setHorizontalHeaderLabels(kTitles);
    tblHistorico->verticalHeader()->hide();
    tblHistorico->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblHistorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblHistorico->setWordWrap(false);
    // Rows keep the caller's order, since sorting is not switched on. The table takes ownership of
    // each cell.
    for (int row = 0; row < lines.size(); ++row) {
        const HistoryLine& line = lines.at(row);
        const QStringList texts{line.moment, line.operatorCode, line.change, line.address};
        for (int column = 0; column < texts.size(); ++column)
            tblHistorico->setItem(row, column, cell(texts.at(column)));
    }
    tblHistorico->resizeColumnsToContents();
    // The other columns keep the width just fitted to their contents, and the change text takes
    // what is left.
    tblHistorico->horizontalHeader()->setSectionResizeMode(kChangeColumn, QHeaderView::Stretch);
    layout->addWidget(tblHistorico, 1);

    lblSemHistorico = new QLabel(QStringLiteral("Não há registros no histórico desta CSA."), panDados);
    lblSemHistorico->setObjectName(QStringLiteral("lblSemHistorico"));
    lblSemHistorico->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblSemHistorico, 1);
    // Exactly one of the two is visible, and a hidden widget takes no room in the layout, so the
    // visible one fills the space.
    tblHistorico->setVisible(!lines.isEmpty());
    lblSemHistorico->setVisible(lines.isEmpty());

    lblCodTela->setText(QStringLiteral("KOV01504"));
    sbtFechar = addCommandButton(QStringLiteral("sbtFechar"), QStringLiteral("&Fechar"),
                                 style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(sbtFechar, &QToolButton::clicked, this, &QDialog::accept);
    resize(px(kOpeningSize));
}

} // namespace csa
