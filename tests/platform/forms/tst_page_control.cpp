/*
 * Checks how a tabbed page control treats a user's page change while an edit box on the active
 * page holds the focus. Each test builds a small window, asks for the second page by mouse or key,
 * then reads the counters the window keeps. The box's exit handler can pull the focus back, and
 * the tests expect that to hold the page and to suppress the change signal.
 */
#include "csa/forms/page_control.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tedit.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace csa;

namespace {

// Two pages; the first holds a box whose exit refuses to be left while `refuse` is set, the way a failed
// check puts the focus back.
class Pages : public QWidget {
public:
    Pages() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(pages);
        first->setObjectName(QStringLiteral("first"));
        second->setObjectName(QStringLiteral("second"));
        box = new TEdit(first);
        box->setObjectName(QStringLiteral("box"));
        pages->addPage(first, QStringLiteral("Primeira"));
        pages->addPage(second, QStringLiteral("Segunda"));
        // Runs inside the page change itself: taking the focus back here is the only refusal
        // given, as nothing is returned or thrown.
        connect(box, &TEdit::exited, this, [this] {
            ++exits;
            if (refuse)
                box->setFocus();
        });
        connect(pages, &PageControl::change, this, [this] { ++changes; });
        resize(300, 200);
        show();
        QApplication::setActiveWindow(this);
    }

    void clickTab(int index) {
        QTabBar* tabs = pages->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }

    // These initialisers run before the constructor body, so the body can already add pages and
    // connect to them.
    PageControl* pages = new PageControl(this);
    QWidget* first = new QWidget;
    QWidget* second = new QWidget;
    TEdit* box = nullptr;
    bool refuse = false;
    int exits = 0;
    int changes = 0;
};

} // namespace

class TestPageControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function and data row, when the test's local window is already
    // destroyed.
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    // The box is left once, while its page is still the active one; a box that keeps the focus keeps its
    // page too.
    void userPageChangeLeavesTheBoxFirst_data() {
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("tab clicked") << false << false;
        QTest::newRow("tab clicked, box refuses") << true << false;
        QTest::newRow("Ctrl+Tab") << false << true;
        QTest::newRow("Ctrl+Tab, box refuses") << true << true;
    }

    void userPageChangeLeavesTheBoxFirst() {
        QFETCH(bool, refuse);
        QFETCH(bool, byKey);
        Pages window;
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.box->setFocus();
        QTRY_VERIFY(window.box->hasFocus());
        window.refuse = refuse;
        QWidget* pageWhenLeft = nullptr;
        // Connected after the window's own exit handler, and Qt calls slots in connection order.
        // So the page is read after a refusal has already pulled the focus back.
        connect(window.box, &TEdit::exited, &window, [&] { pageWhenLeft = window.pages->activePage(); });
        if (byKey)
            QTest::keyClick(window.box, Qt::Key_Tab, Qt::ControlModifier);
        else
            window.clickTab(1);
        // One exit even when the box refuses: taking the focus back must not raise a second one.
        QCOMPARE(window.exits, 1);
        QCOMPARE(pageWhenLeft, window.first);
        QCOMPARE(window.pages->activePage(), refuse ? window.first : window.second);
        QCOMPARE(window.changes, refuse ? 0 : 1);
        QCOMPARE(window.box->hasFocus(), refuse);
        window.close();
    }

    // Without a box being typed in there is nothing to leave.
    void nothingToLeave() {
        Pages window;
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.pages->tabBar()->setFocus();
        // With the focus on the tab bar the call has no box to ask, so it must answer true at
        // once.
        QVERIFY(window.pages->leaveActivePage());
        window.clickTab(1);
        QCOMPARE(window.pages->activePage(), window.second);
        QCOMPARE(window.exits, 0);
        window.close();
    }
};

QTEST_MAIN(TestPageControl)
#include "tst_page_control.moc"
