#include "csa/forms/page_control.h"

#include <QScopedValueRollback>

namespace csa {

PageControl::PageControl(QWidget* parent)
    : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, &PageControl::onCurrentChanged);
}

int PageControl::addPage(QWidget* page, const QString& caption) {
    const QScopedValueRollback<bool> inCode(m_inCode, true);
    return addTab(page, caption);
}

void PageControl::setActivePage(QWidget* page) {
    const QScopedValueRollback<bool> inCode(m_inCode, true);
    setCurrentWidget(page);
}

bool PageControl::isPageEnabled(QWidget* page) const {
    const int index = indexOf(page);
    return index >= 0 && isTabEnabled(index);
}

void PageControl::setPageEnabled(QWidget* page, bool enabled) {
    const QScopedValueRollback<bool> inCode(m_inCode, true);
    setTabEnabled(indexOf(page), enabled);
}

void PageControl::onCurrentChanged() {
    if (!m_inCode)
        Q_EMIT change();
}

} // namespace csa
