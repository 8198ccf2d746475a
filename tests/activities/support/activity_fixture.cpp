/*
 * Builds the scene the activity tests run in: a main window on a scripted server, rows for its
 * record sets, and helpers that act on the dialog as a user would. The fixture's constructor loads
 * one current CSA and then forgets the calls it made, so a test sees its own calls alone. Tests
 * queue their server answers first and then open the dialog through withDialog, which blocks until
 * it has closed. The row builders share the key constants, so the CSA, its activities and its
 * project items refer to one another.
 */
#include "activity_fixture.h"

#include "csa/activities/tfrmativcsa.h"
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/lib/tadoibquery.h"
#include "csa/module/module_state.h"
#include "csa/net/session.h"
#include "csa/net/tnetconnection.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tdbgrid.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace csa;

namespace activitytest {

QDateTime serviceDate() {
    return at(10);
}

// Hour and minute default to 0, so at(10) is midnight on 10/03/2008 and at(10, 8) is 08:00 that
// day.
QDateTime at(int day, int hour, int minute, int month, int year) {
    return wallClock(QDate(year, month, day), QTime(hour, minute));
}

QVariantMap csaRow(const QString& situation) {
    return {{QStringLiteral("CDEMPRESA"), kCompany},           {QStringLiteral("CDFUNC"), kEmployee},
            {QStringLiteral("NMFUNC"), QStringLiteral("Ana")}, {QStringLiteral("CDCLIENTE"), kClient},
            {QStringLiteral("NRSERVPREST"), kNumber},          {QStringLiteral("DTSERVPREST"), serviceDate()},
            {QStringLiteral("CDPROJETO"), kProject},           {QStringLiteral("NRBASELINEPR"), kBaseline},
            {QStringLiteral("IDSITSERVPREST"), situation}};
}

QVariantMap activityRow(const QDateTime& start, const QDateTime& end, const QString& billed) {
    return {{QStringLiteral("DSATIVCSA"), QStringLiteral("Levantamento")},
            {QStringLiteral("DTHRINIAPROCSA"), start},
            {QStringLiteral("DTHRFIMAPROCSA"), end},
            {QStringLiteral("VRPERCCONCL"), 45.5},
            {QStringLiteral("CDEMPRESA"), kCompany},
            {QStringLiteral("CDFUNC"), kEmployee},
            {QStringLiteral("CDCLIENTE"), kClient},
            {QStringLiteral("DTSERVPREST"), serviceDate()},
            {QStringLiteral("NRSERVPREST"), kNumber},
            {QStringLiteral("IDCSAFATURADA"), billed}};
}

QVariantMap projectItemRow(const QString& sequence, const QString& description) {
    return {{QStringLiteral("CDFILIAL"), QStringLiteral("0001")},
            {QStringLiteral("CDPROJETO"), kProject},
            {QStringLiteral("NRBASELINEPR"), kBaseline},
            {QStringLiteral("CDVERCRONPRJ"), QStringLiteral("002")},
            {QStringLiteral("CDSEQCRONPRJ"), sequence},
            {QStringLiteral("DSITCRONOPRJ"), description},
            {QStringLiteral("DTINIITCRPRJ"), at(3)},
            {QStringLiteral("DTFINITCRPRJ"), at(21)},
            {QStringLiteral("VRPERCONCPRJ"), 12.5}};
}

QVariantMap insertedValues(const QVariant& changePacketArgument) {
    return test::insertedValues(changePacketArgument);
}

WindowFixture::WindowFixture(const QString& situation)
    : general({test::generalActivitiesTable(),
               QStringLiteral("INSERT INTO ATIVGERALCSA VALUES ('0001', 'Almoço', 'A', 'N')"),
               QStringLiteral("INSERT INTO ATIVGERALCSA VALUES ('0002', 'Deslocamento', 'O', 'S')"),
               QStringLiteral("INSERT INTO ATIVGERALCSA VALUES ('0003', 'Visita', 'X', 'S')"),
               QStringLiteral("INSERT INTO ATIVGERALCSA VALUES ('0004', 'Banco', 'S', 'N')")}) {
    currentSession().token = QByteArrayLiteral("scripted-token");
    Cli_kov01500::frmContServAss = &window;
    // An empty answer still carries the field definitions of its layout: a list with no rows, not
    // a missing one.
    const auto empty = [](const FieldDefs& fields) {
        return test::ScriptedAnswer::packet(packetOf(fields, {}));
    };
    server.setDefault(QStringLiteral("GetDescServPres"), empty(layouts::cdsDescServPres()));
    server.setDefault(QStringLiteral("GetHorario"), empty(layouts::cdsHorario()));
    server.setDefault(QStringLiteral("GetAtivProj"), empty(layouts::cdsAtivProj()));
    server.setDefault(QStringLiteral("GetAtivCSA"), empty(layouts::cdsAtivCSA()));
    window.netContServAss->open();
    window.cdsServPres->loadPacket(packetOf(layouts::cdsServPres(), {csaRow(situation)}));
    window.qryAtivGer->Open();
    loadActivities({});
    loadProjectItems({});
    // Drops the calls recorded during set-up; tests compare methodNames() with exact lists that
    // begin with the dialog's own GetAtivCSA.
    server.clear();
}

// Runs before the members are destroyed, so the global pointer is cleared while the window still
// exists.
WindowFixture::~WindowFixture() {
    Cli_kov01500::frmContServAss = nullptr;
}

void WindowFixture::loadActivities(const QList<QVariantMap>& rows) {
    window.cdsAtivCSA->loadPacket(packetOf(layouts::cdsAtivCSA(), rows));
}

void WindowFixture::loadProjectItems(const QList<QVariantMap>& rows) {
    window.cdsAtivProj->loadPacket(packetOf(layouts::cdsAtivProj(), rows));
}

// Uses the layout of the auxiliary set, not that of the page's list, although GetAtivCSA is the
// method answered.
void WindowFixture::answerPrefill(const QList<QVariantMap>& rows) {
    server.answer(QStringLiteral("GetAtivCSA"), packetOf(layouts::cdsAtivCSAAux(), rows));
}

void withDialogOpenedBy(QObject* context, const std::function<void()>& open,
                        const std::function<void(TfrmAtivCSA&)>& act) {
    // Has to be arranged before open(), which does not return while the modal dialog is up.
    whenModal(context, [act](QWidget* modal) {
        // Guarded pointer, because `act` may close the dialog and it may be deleted before the
        // check below.
        const QPointer<QWidget> opened = modal;
        auto* dialog = qobject_cast<TfrmAtivCSA*>(modal);
        // Focus checks need an active window. The failure is reported with qFail rather than
        // QFAIL, whose return would skip the closing below and leave open() blocked.
        if (dialog && QTest::qWaitForWindowActive(dialog))
            act(*dialog);
        else
            QTest::qFail("the activity dialog is not the active modal window", __FILE__, __LINE__);
        if (opened && opened->isVisible())
            opened->close();
    });
    open();
}

void withDialog(QObject* context, const QString& kind, const std::function<void(TfrmAtivCSA&)>& act) {
    withDialogOpenedBy(
        context, [kind] { Cli_kov01503::CriaAtivCSA(kind); }, act);
}

void typeInto(QWidget* box, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(box);
    // On failure this returns from the helper alone; the calling test carries on.
    QVERIFY(edit);
    edit->setFocus(Qt::MouseFocusReason);
    edit->clear();
    // A masked box keeps fixed positions, so typing has to start at the first one for "0830" to
    // fill it as 08:30.
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, text);
}

void doubleClickRow(TDBGrid* grid, int row) {
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    // A row that does not exist yields an invalid rectangle; the point (20, 20) then stands for
    // the empty area.
    const QPoint point = cell.isValid() ? cell.center() : QPoint(20, 20);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
}

void leaveFocused() {
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key_Tab);
}

QString focusName() {
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

} // namespace activitytest
