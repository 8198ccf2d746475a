#pragma once

#include <QTabWidget>

namespace csa {

// A page control in the classic manner: change() tells of a page change made by the user (a click on a
// tab, a key), never of one made in code. Code adds pages with addPage(), sets them with setActivePage()
// and enables them with setPageEnabled(); when disabling the current page makes the tab bar move to
// another page, that move counts as made in code too.
class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    int addPage(QWidget* page, const QString& caption);

    QWidget* activePage() const { return currentWidget(); }
    void setActivePage(QWidget* page);

    bool isPageEnabled(QWidget* page) const;
    void setPageEnabled(QWidget* page, bool enabled);

Q_SIGNALS:
    void change(); // the user made another page the active one

private:
    void onCurrentChanged();

    bool m_inCode = false;
};

} // namespace csa
