/*
 * Sets up the surroundings in which the browse tests run the main window, and builds the rows and
 * packets they feed it. A Screen fills the general database, signs the operator on and gives the
 * server its default answers before a window is created, so that calls made during creation find
 * an answer. loadList() then brings rows in through the filter's own read, and clear() sets the
 * point from which calls, prompts and busy transitions are counted. The session, the window
 * pointer and the filter are global; the destructor closes the window and empties the filter.
 */
#include "tst_browse_fixture.h"

#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/filter/filtro_calls.h"
#include "csa/forms/create_form.h"
#include "csa/forms/page_control.h"
#include "csa/module/module_state.h"
#include "csa/net/session.h"
#include "csa/rtf/rtf.h"
#include "csa/services/tfrmcontservass.h"

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>

using namespace csa;

namespace browse {

namespace {

test::ScriptedAnswer emptyAnswer(const FieldDefs& fields) {
    return test::ScriptedAnswer::packet(DataPacket::fromRows(fields, {}));
}

} // namespace

QDateTime at(int year, int month, int day, int hour, int minute, int second, int ms) {
    return wallClock(QDate(year, month, day), QTime(hour, minute, second, ms));
}

QVariantMap csaRow(int n, const QVariantMap& values) {
    // The number follows a fixed run of zeros, so n must stay below 10 to keep the widths: 3 gives
    // "0000000003" and "00003", but 10 would give eleven and six characters.
    const QString digit = QString::number(n);
    QVariantMap row{{"CDEMPRESA", "01"},
                    {"CDFUNC", QString(QStringLiteral("000000000") + digit)},
                    {"NMFUNC", QString(QStringLiteral("Funcionário ") + digit)},
                    {"CDCLIENTE", QString(QStringLiteral("C") + digit)},
                    {"NRLICENCAUSO", QString(QStringLiteral("000000000") + digit)},
                    {"DTSERVPREST", at(2008, 3, 10).addDays(n - 1)},
                    {"NRSERVPREST", QString(QStringLiteral("0000") + digit)},
                    {"IDSITSERVPREST", "P"}};
    // Inserted last, so a key given by the test replaces its default and a new key is added to the
    // row.
    row.insert(values);
    return row;
}

DataPacket servPresPacket(const QList<QVariantMap>& rows) {
    return packetOf(layouts::cdsServPres(), rows);
}

DataPacket horarioPacket(const QVariantMap& values) {
    return packetOf(layouts::cdsHorario(), {values});
}

DataPacket descriptionPacket(const QString& text) {
    QTextDocument document;
    document.setPlainText(text);
    return packetOf(layouts::cdsDescServPres(), {{{"DSSERVPREST", rtf::write(document)}}});
}

QStringList checkedPageEntries(const TfrmContServAss& window) {
    QStringList checked;
    for (const QAction* entry :
         {window.mnuFolhaDados, window.mnuFormulario, window.mnuAtividades, window.mnuDescricao})
        if (entry->isChecked())
            checked << entry->objectName();
    return checked;
}

Screen::Screen(const QString& operatorCode, const QStringList& generalTables)
    : database(test::permissionTables()
               << test::generalActivitiesTable()
               << QStringLiteral("INSERT INTO ATIVGERALCSA VALUES ('0001', 'Almoço', 'A', 'N')")
               << generalTables) {
    currentSession().operatorCode = operatorCode;
    currentSession().token = QByteArrayLiteral("scripted-token");
    server.setDefault(
        QStringLiteral("GetDataServ"),
        test::ScriptedAnswer::packet(packetOf(layouts::cdsDataServ(), {{{"DATA", nowWallClock()}}})));
    server.setDefault(QStringLiteral("GetPesqProjeto"), emptyAnswer(layouts::cdsPesqProjeto()));
    server.setDefault(QStringLiteral("GetAtivProj"), emptyAnswer(layouts::cdsAtivProj()));
    server.setDefault(QStringLiteral("GetAtivCSA"), emptyAnswer(layouts::cdsAtivCSA()));
    server.setDefault(QStringLiteral("GetHorario"), test::ScriptedAnswer::packet(horarioPacket({})));
    server.setDefault(QStringLiteral("GetDescServPres"),
                      test::ScriptedAnswer::packet(descriptionPacket(QStringLiteral("Descrição"))));
}

Screen::~Screen() {
    if (TfrmContServAss* form = Cli_kov01500::frmContServAss)
        form->close();
    // Pending deferred deletions are carried out here, while the server and the prompts, which are
    // members, still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Cli_kov01501::Filtro = {};
}

TfrmContServAss& Screen::createWindow() {
    TfrmContServAss* form = createForm(Cli_kov01500::frmContServAss);
    form->show();
    form->activateWindow();
    // QVERIFY leaves its function with a bare return, which cannot stand in a function returning a
    // reference; the lambda gives it a void one. A failure is therefore recorded, but
    // createWindow() goes on and still returns the form.
    [&] { QVERIFY(QTest::qWaitForWindowActive(form)); }();
    return *form;
}

BrowseWindow::BrowseWindow(const QString& operatorCode)
    : Screen(operatorCode) {
    createWindow();
}

TfrmContServAss& Screen::window() const {
    return *Cli_kov01500::frmContServAss;
}

void Screen::loadList(const QList<QVariantMap>& rows) {
    // The answer has to be ready before the filter's read asks for it. The clear() at the end also
    // drops the calls that follow from the load, such as GetPesqProjeto for the first row.
    server.answer(QStringLiteral("GetServPres"), servPresPacket(rows));
    Cli_kov01501::GetServPresFiltro(window());
    clear();
}

void Screen::clickPage(QWidget* page) {
    QTabBar* tabs = window().pgcPadrao->tabBar();
    const QRect tab = tabs->tabRect(window().pgcPadrao->indexOf(page));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tab.center());
}

QStringList Screen::methods() const {
    return server.methodNames();
}

void Screen::clear() {
    server.clear();
    prompts.clear();
    busy.clear();
}

} // namespace browse
