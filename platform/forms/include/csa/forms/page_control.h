#pragma once

#include <QTabWidget>

namespace csa {

// A page control in the classic manner: change() tells of a page change made by the user (a click on a
// tab, a key), never of one made in code. Code adds pages with addPage(), sets them with setActivePage()
// and enables them with setPageEnabled(); when disabling the current page makes the tab bar move to
// another page, that move counts as made in code too.
//
// Before the user's page change (a click or a wheel turn on the tabs, Ctrl+Tab, Ctrl+PgUp/PgDown) the
// control being typed in on the active page is left (leaveActivePage), so that its exit runs while its
// page is still shown; an exit that keeps the focus there (a failed check) cancels the change.
class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    // Moves the focus from a control of the active page to the tab bar. False when the focus is still (or
    // again) on the active page afterwards: leaving the control was refused.
    bool leaveActivePage();

    int addPage(QWidget* page, const QString& caption);

    QWidget* activePage() const { return currentWidget(); }
    void setActivePage(QWidget* page);

    bool isPageEnabled(QWidget* page) const;
    void setPageEnabled(QWidget* page, bool enabled);

Q_SIGNALS:
    void change(); // the user made another page the active one

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onCurrentChanged();

    bool m_inCode = false;
};

} // namespace csa
