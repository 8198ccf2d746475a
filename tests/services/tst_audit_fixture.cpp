/*
 * Builds a signed-on audit window over a scripted server, loads its list and offers the tests ways
 * to click and to read back what was sent. The constructor sets session, cache hook and default
 * answers before it creates the form, then fills the list through a direct GetServPres call and
 * clears the records of that set-up. Session, filter, hook and form pointer are global state, so
 * one fixture is meant to live at a time. The destructor removes the window, the hook and the
 * filter again.
 */
#include "tst_audit_fixture.h"

#include "csa/contracts/calls.h"
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/data/recordset.h"
#include "csa/forms/create_form.h"
#include "csa/lib/orvane.h"
#include "csa/module/module_state.h"
#include "csa/net/session.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/packet_rows.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdbgrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

using namespace csa;

namespace audit {

namespace {

// Keeps the column layout although there are no rows, so a record set that receives the packet
// still gets its fields.
DataPacket emptyPacket(const FieldDefs& fields) {
    return DataPacket::fromRows(fields, {});
}

// The description of the default CSA, as GetDescServPres answers it.
DataPacket descriptionPacket() {
    return test::packetOf(layouts::cdsDescServPres(), {{{"CDCLIENTE", "C1"},
                                                        {"DTSERVPREST", serviceDate()},
                                                        {"CDEMPRESA", "01"},
                                                        {"CDFUNC", "0000000001"},
                                                        {"DSSERVPREST", QByteArray("{\\rtf1 x}")}}});
}

} // namespace

QDateTime serviceDate() {
    return wallClock(QDate(2008, 3, 10));
}

// Builds one full row per entry: the defaults first, then the fields the test names.
DataPacket servPresPacket(const QList<Csa>& rows) {
    QList<QVariantMap> packetRows;
    for (const Csa& values : rows) {
        Csa row{{"CDEMPRESA", "01"},
                {"CDFUNC", "0000000001"},
                {"CDCLIENTE", "C1"},
                {"NRLICENCAUSO", "0000000001"},
                {"DTSERVPREST", serviceDate()},
                {"NRSERVPREST", "00001"},
                {"IDSITSERVPREST", "P"}};
        // Values of the test replace defaults with the same key. For {"CDFUNC": "0000000002"} the
        // employee changes while the client stays "C1".
        row.insert(values);
        packetRows << row;
    }
    return test::packetOf(layouts::cdsServPres(), packetRows);
}

// The sequence matters: whatever the form may ask for while it is created needs its answer set
// beforehand.
AuditWindow::AuditWindow(const QString& operatorCode, const QList<Csa>& rows)
    : m_database(test::permissionTables() << test::generalActivitiesTable()) {
    currentSession().operatorCode = operatorCode;
    currentSession().token = QByteArrayLiteral("scripted-token");
    // The hook captures this, so the destructor has to remove it before the object goes away.
    Orvane::setLocalCacheHook([this](const QStringList& names) { cacheRefreshes << names; });
    server.setDefault(
        QStringLiteral("GetDataServ"),
        test::ScriptedAnswer::packet(test::packetOf(layouts::cdsDataServ(), {{{"DATA", nowWallClock()}}})));
    // The pairs hold pointers to the layouts, which gives them a common type and avoids copying
    // the field definitions.
    for (const auto& [method, fields] :
         {std::pair{"GetPesqProjeto", &layouts::cdsPesqProjeto()},
          std::pair{"GetHorario", &layouts::cdsHorario()}, std::pair{"GetAtivProj", &layouts::cdsAtivProj()},
          std::pair{"GetAtivCSA", &layouts::cdsAtivCSA()}})
        server.setDefault(QString::fromLatin1(method), test::ScriptedAnswer::packet(emptyPacket(*fields)));
    // Installs an answer that first notes the state of the busy indicator. A test that scripts a
    // failure for the method need not pass through here, so busyDuring may then have no entry for
    // it.
    const auto busyRecording = [this](const QString& method, const test::ScriptedAnswer& answer) {
        // Takes copies of method and answer, since the handler is called long after this lambda
        // has returned.
        server.setHandler(method, [this, method, answer](const test::RecordedCall&) {
            busyDuring[method] << (BusyIndicator::isOn() ? BusyIndicator::lastKind() : 0);
            return answer;
        });
    };
    busyRecording(QStringLiteral("GetDescServPres"), test::ScriptedAnswer::packet(descriptionPacket()));
    busyRecording(QStringLiteral("SetServPres"), test::ScriptedAnswer::null());
    busyRecording(QStringLiteral("SetAtivCSA"), test::ScriptedAnswer::null());
    // Must precede the GetServPres call below, which loads these rows.
    serverList(rows);

    createForm(Cli_kov01500::frmContServAss);
    TfrmContServAss& form = window();
    form.show();
    QApplication::setActiveWindow(&form);
    // Keyboard focus and the active palette colours need an active window. A failure returns from
    // the constructor at once, leaving the list unloaded.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TFILTRO& filtro = Cli_kov01501::Filtro;
    // The range is a single day, the default service date, at both ends.
    filtro = {QString(), QStringLiteral("T"), QString(), QStringLiteral("T"), serviceDate(), serviceDate()};
    calls::GetServPres(*form.netContServAss, &form, filtro.dtServIni, filtro.dtServFin, filtro.stEmpresa,
                       filtro.stTodasEmp, filtro.stFuncionario, filtro.stTodosFunc, *form.cdsServPres);
    // Forgets the calls, prompts and busy records of the set-up, so a test counts from zero.
    // cacheRefreshes is not among them.
    server.clear();
    prompts.clear();
    busyDuring.clear();
}

// Leaves no window and no altered hook or filter to the next test.
AuditWindow::~AuditWindow() {
    if (TfrmContServAss* form = Cli_kov01500::frmContServAss) {
        form->close();
        // Carries out a deletion that closing may have scheduled; without this it would wait for
        // an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Reads the global again instead of using form, which may dangle by now. Deleting a null
        // pointer does nothing.
        delete Cli_kov01500::frmContServAss.data();
    }
    Orvane::setLocalCacheHook({});
    Cli_kov01501::Filtro = {};
}

TfrmContServAss& AuditWindow::window() const {
    return *Cli_kov01500::frmContServAss;
}

RecordSet& AuditWindow::list() const {
    return *window().cdsServPres;
}

void AuditWindow::serverList(const QList<Csa>& rows) {
    server.setDefault(QStringLiteral("GetServPres"), test::ScriptedAnswer::packet(servPresPacket(rows)));
}

QString AuditWindow::text(const QString& field) const {
    return list().field(field).asString();
}

// Row and column are model positions from 0. visualRect gives viewport coordinates, so the click
// goes to the viewport and not to the grid itself.
void AuditWindow::clickCell(int row, int column) {
    TDBGrid* grid = window().dbgPadrao;
    const QRect cell = grid->visualRect(grid->recordSetModel()->index(row, column));
    // A cell without a visible rectangle would otherwise send the click to a meaningless point.
    QVERIFY(!cell.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// A disabled button would swallow the click, and a test that expects nothing to happen would pass
// for the wrong reason.
void AuditWindow::clickCommand(QAbstractButton* button) {
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// A method called twice appears twice, so comparing the result also checks the number of calls.
QStringList AuditWindow::methodsAmong(const QStringList& wanted) const {
    QStringList seen;
    for (const QString& method : server.methodNames())
        if (wanted.contains(method))
            seen << method;
    return seen;
}

QList<SentChange> AuditWindow::sentChanges(const QString& method, int call, int packet) const {
    const QList<test::RecordedCall> calls = server.callsTo(method);
    // A missing call or argument gives an empty list, which makes the caller's size check fail
    // instead of reading out of range.
    if (call >= calls.size() || packet >= calls[call].args.size())
        return {};
    const ChangePacket changes(calls[call].args[packet].toByteArray());
    const FieldDefs fields = changes.fields();
    QList<SentChange> sent;
    for (const RowChange& change : changes.changes()) {
        SentChange named{change.kind, {}, {}};
        // The original values cover the fields by position, from the first one on. With no
        // originals the map stays empty.
        for (int i = 0; i < change.original.size(); ++i)
            named.original.insert(fields[i].name, change.original[i]);
        // changed holds field positions and current the matching new values, index for index. With
        // changed = {4} and current = {"CO"}, the name of field 4 is mapped to "CO".
        for (int i = 0; i < change.changed.size(); ++i)
            named.changed.insert(fields[change.changed[i]].name, change.current[i]);
        sent << named;
    }
    return sent;
}

} // namespace audit
