#include "csa/forms/page_control.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTabBar>
#include <utility>

namespace csa {

namespace {

// The keys with which QTabWidget moves between its pages: Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgUp, Ctrl+PgDown.
bool changesPage(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return event->modifiers() & Qt::ControlModifier;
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
    QWidget* page = currentWidget();
    QWidget* focused = QApplication::focusWidget();
    if (!page || !focused || !page->isAncestorOf(focused))
        return true;
    m_leftPage = true;
    tabBar()->setFocus(Qt::OtherFocusReason);
    focused = QApplication::focusWidget();
    if (focused && page->isAncestorOf(focused)) {
        m_leftPage = false;
        return false;
    }
    return true;
}

// A click on another tab, or a wheel turn over the tabs, is refused when the current page cannot be left.
bool PageControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != tabBar())
        return QTabWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel)
        return !leaveActivePage();
    if (event->type() != QEvent::MouseButtonPress)
        return QTabWidget::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int index = tabBar()->tabAt(mouse->position().toPoint());
    const bool another = index >= 0 && index != currentIndex() && isTabEnabled(index);
    return mouse->button() == Qt::LeftButton && another && !leaveActivePage();
}

// The page keys change the page once the current page is left; the focus goes back to where it was when
// no other page became current after all (no other page enabled).
void PageControl::keyPressEvent(QKeyEvent* event) {
    if (!changesPage(event)) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    QWidget* focused = QApplication::focusWidget();
    if (!leaveActivePage())
        return;
    QTabWidget::keyPressEvent(event);
    if (std::exchange(m_leftPage, false) && focused)
        focused->setFocus(Qt::OtherFocusReason);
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
    if (std::exchange(m_leftPage, false))
        focusActivePage();
    if (!m_inCode)
        Q_EMIT change();
}

// Where the focus goes on a page that was entered after leaving another: its last focused box, else its
// first box in the tab order, as the page would have had without the detour through the tab bar.
void PageControl::focusActivePage() {
    QWidget* page = currentWidget();
    if (!page || QApplication::focusWidget() != tabBar())
        return;
    if (QWidget* last = page->focusWidget(); last && last->isVisible() && last->isEnabled()) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* next = page->nextInFocusChain(); next != page; next = next->nextInFocusChain()) {
        if (page->isAncestorOf(next) && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace csa
