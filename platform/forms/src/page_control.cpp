#include "csa/forms/page_control.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTabBar>

namespace csa {

namespace {

bool switchesPage(const QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return control;
    default:
        return false;
    }
}

} // namespace

PageControl::PageControl(QWidget* parent)
    : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, &PageControl::onCurrentChanged);
    tabBar()->installEventFilter(this);
}

bool PageControl::leaveActivePage() {
    const QWidget* page = activePage();
    const auto onPage = [page] {
        const QWidget* focus = QApplication::focusWidget();
        return page && focus && page->isAncestorOf(focus);
    };
    if (onPage())
        tabBar()->setFocus(Qt::TabFocusReason);
    return !onPage();
}

bool PageControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabBar()) {
        const bool press = event->type() == QEvent::MouseButtonPress &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if ((press || event->type() == QEvent::Wheel) && !leaveActivePage())
            return true;
    }
    return QTabWidget::eventFilter(watched, event);
}

void PageControl::keyPressEvent(QKeyEvent* event) {
    if (switchesPage(event) && !leaveActivePage()) {
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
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
