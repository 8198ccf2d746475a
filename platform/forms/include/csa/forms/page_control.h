#pragma once

#include <QTabWidget>

namespace csa {

// A page control in the classic manner: change() tells of a page change made by the user (a click on a
// tab, a key), never of one made in code. Code adds pages with addPage(), sets them with setActivePage()
// and enables them with setPageEnabled(); when disabling the current page makes the tab bar move to
// another page, that move counts as made in code too.
//
// A page change asked for by the user (a click or a wheel turn on the tabs, Ctrl+Tab, Ctrl+PgUp/PgDown, a
// menu) first leaves the box that has the focus on the current page, so that its exit check runs while
// its page is on screen; a failed check keeps the focus in the box, and the change is refused.
class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    // Takes the focus out of the current page; false when a box's failed exit check took it back, which
    // refuses the page change being made. Also for page changes that code makes for the user (a menu).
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
    void focusActivePage();

    bool m_inCode = false;
    bool m_leftPage = false; // the focus went to the tab bar to leave the page being changed
};

} // namespace csa
