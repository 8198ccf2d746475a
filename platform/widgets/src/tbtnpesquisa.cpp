#include "csa/widgets/tbtnpesquisa.h"

#include "csa/data/recordset.h"
#include "csa/lib/guard.h"
#include "csa/lib/prompts.h"
#include "list_window.h"
#include "search_list_dialog.h"

#include <QApplication>

namespace csa {

TBtnPesquisa::TBtnPesquisa(QWidget* parent)
    : QToolButton(parent) {
    setToolTip(QStringLiteral("Pesquisar"));
    setFocusPolicy(Qt::NoFocus);
    setText(QStringLiteral("…"));
    connect(this, &QToolButton::clicked, this, [this] { guard([this] { search(); }); });
}

void TBtnPesquisa::search() {
    bool proceed = true;
    if (beforePesq)
        beforePesq(this, proceed);
    if (!proceed)
        return;
    if (!m_dataSet || m_dataSet->isEmpty()) {
        prompter().information(m_emptyText);
        return;
    }
    const int original = m_dataSet->recNo();
    SearchListDialog list(m_title, m_dataSet, m_columns, listWindowParent());
    const bool picked = list.exec() == QDialog::Accepted;
    if (!m_dataSet)
        return;
    if (!picked) {
        if (m_dataSet->recNo() != original)
            m_dataSet->moveTo(original);
        return;
    }
    if (afterPesq)
        afterPesq(this);
    if (!m_associatedEdit)
        return;
    // The window is active again before the focus moves, so that the box typed in before the search is
    // left (its exit runs) instead of only losing its place as the window's focus widget.
    if (QWidget* owner = m_associatedEdit->window(); !owner->isActiveWindow())
        QApplication::setActiveWindow(owner);
    m_associatedEdit->setFocus(Qt::OtherFocusReason);
}

} // namespace csa
