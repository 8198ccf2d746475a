#include "tst_audit_fixture.h"

#include "csa/contracts/calls.h"
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/data/recordset.h"
#include "csa/forms/create_form.h"
#include "csa/lib/dbgeral.h"
#include "csa/lib/orvane.h"
#include "csa/module/module_state.h"
#include "csa/net/session.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdbgrid.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace csa;

namespace audit {

namespace {

const QString kConnection = QStringLiteral("tst_audit_general");

DataPacket emptyPacket(const FieldDefs& fields) {
    return DataPacket::fromRows(fields, {});
}

QVariantList rowOf(const FieldDefs& fields, const QMap<QString, QVariant>& values) {
    QVariantList row(fields.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto field = std::find_if(fields.cbegin(), fields.cend(),
                                        [&](const FieldDef& def) { return def.name == it.key(); });
        if (field == fields.cend())
            qFatal("no field %s", qPrintable(it.key()));
        row[int(field - fields.cbegin())] = it.value();
    }
    return row;
}

// The description of the default CSA, as GetDescServPres answers it.
DataPacket descriptionPacket() {
    return DataPacket::fromRows(
        layouts::cdsDescServPres(),
        {rowOf(layouts::cdsDescServPres(), {{"CDCLIENTE", "C1"},
                                            {"DTSERVPREST", serviceDate()},
                                            {"CDEMPRESA", "01"},
                                            {"CDFUNC", "0000000001"},
                                            {"DSSERVPREST", QByteArray("{\\rtf1 x}")}})});
}

} // namespace

GeneralDatabase::GeneralDatabase() {
    QVERIFY(m_dir.isValid());
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    m_db.setDatabaseName(m_dir.filePath(QStringLiteral("geral.db")));
    QVERIFY(m_db.open());
    for (const char* statement : {
             "CREATE TABLE GRUPOPER (CDGRUPOPER TEXT, NMGRUPOPER TEXT)",
             "INSERT INTO GRUPOPER VALUES ('AUDIT', 'Auditores')",
             "INSERT INTO GRUPOPER VALUES ('GEST', 'Gestores')",
             "CREATE TABLE OPERGRUPOP (CDOPERADOR TEXT, CDGRUPOPER TEXT)",
             "INSERT INTO OPERGRUPOP VALUES ('AUDITOR', 'AUDIT')",
             "INSERT INTO OPERGRUPOP VALUES ('GESTOR', 'GEST')",
             "INSERT INTO OPERGRUPOP VALUES ('CHEFE', 'GEST')",
             "INSERT INTO OPERGRUPOP VALUES ('CHEFE', 'AUDIT')",
             "CREATE TABLE AUTGRUPOP (CDGRUPOPER TEXT, IDAUTGRUPOP TEXT)",
             "INSERT INTO AUTGRUPOP VALUES ('AUDIT', 'AUDP')",
             "INSERT INTO AUTGRUPOP VALUES ('GEST', 'ACSA')",
             "CREATE TABLE ATIVGERALCSA (CDATIVGERALCSA TEXT, NMATIVGERALCSA TEXT, IDATIVGERALCSA TEXT, "
             "IDATIVCSAFATURA TEXT)",
         }) {
        QSqlQuery query(m_db);
        QVERIFY2(query.exec(QString::fromUtf8(statement)), qPrintable(query.lastError().text()));
    }
    dbgeral::useConnection(m_db);
}

GeneralDatabase::~GeneralDatabase() {
    dbgeral::useConnection(QString());
    m_db.close();
    m_db = {};
    QSqlDatabase::removeDatabase(kConnection);
}

QDateTime serviceDate() {
    return wallClock(QDate(2008, 3, 10));
}

DataPacket servPresPacket(const QList<Csa>& rows) {
    const FieldDefs& fields = layouts::cdsServPres();
    QList<QVariantList> packetRows;
    for (const Csa& values : rows) {
        Csa row{{"CDEMPRESA", "01"},
                {"CDFUNC", "0000000001"},
                {"CDCLIENTE", "C1"},
                {"NRLICENCAUSO", "0000000001"},
                {"DTSERVPREST", serviceDate()},
                {"NRSERVPREST", "00001"},
                {"IDSITSERVPREST", "P"}};
        row.insert(values);
        packetRows << rowOf(fields, row);
    }
    return DataPacket::fromRows(fields, packetRows);
}

AuditWindow::AuditWindow(const QString& operatorCode, const QList<Csa>& rows) {
    currentSession().operatorCode = operatorCode;
    currentSession().token = QByteArrayLiteral("scripted-token");
    Orvane::setLocalCacheHook([this](const QStringList& names) { cacheRefreshes << names; });
    server.setDefault(
        QStringLiteral("GetDataServ"),
        test::ScriptedAnswer::packet(DataPacket::fromRows(
            layouts::cdsDataServ(), {rowOf(layouts::cdsDataServ(), {{"DATA", nowWallClock()}})})));
    for (const auto& [method, fields] :
         {std::pair{"GetPesqProjeto", &layouts::cdsPesqProjeto()},
          std::pair{"GetHorario", &layouts::cdsHorario()}, std::pair{"GetAtivProj", &layouts::cdsAtivProj()},
          std::pair{"GetAtivCSA", &layouts::cdsAtivCSA()}})
        server.setDefault(QString::fromLatin1(method), test::ScriptedAnswer::packet(emptyPacket(*fields)));
    const auto busyRecording = [this](const QString& method, const test::ScriptedAnswer& answer) {
        server.setHandler(method, [this, method, answer](const test::RecordedCall&) {
            busyDuring[method] << (BusyIndicator::isOn() ? BusyIndicator::lastKind() : 0);
            return answer;
        });
    };
    busyRecording(QStringLiteral("GetDescServPres"), test::ScriptedAnswer::packet(descriptionPacket()));
    busyRecording(QStringLiteral("SetServPres"), test::ScriptedAnswer::null());
    busyRecording(QStringLiteral("SetAtivCSA"), test::ScriptedAnswer::null());
    serverList(rows);

    createForm(Cli_kov01500::frmContServAss);
    TfrmContServAss& form = window();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TFILTRO& filtro = Cli_kov01501::Filtro;
    filtro = {QString(), QStringLiteral("T"), QString(), QStringLiteral("T"), serviceDate(), serviceDate()};
    calls::GetServPres(*form.netContServAss, &form, filtro.dtServIni, filtro.dtServFin, filtro.stEmpresa,
                       filtro.stTodasEmp, filtro.stFuncionario, filtro.stTodosFunc, *form.cdsServPres);
    server.clear();
    prompts.clear();
    busyDuring.clear();
}

AuditWindow::~AuditWindow() {
    if (TfrmContServAss* form = Cli_kov01500::frmContServAss) {
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

void AuditWindow::clickCell(int row, int column) {
    TDBGrid* grid = window().dbgPadrao;
    const QRect cell = grid->visualRect(grid->recordSetModel()->index(row, column));
    QVERIFY(!cell.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

QList<SentChange> AuditWindow::sentChanges(const QString& method, int call, int packet) const {
    const QList<test::RecordedCall> calls = server.callsTo(method);
    if (call >= calls.size() || packet >= calls[call].args.size())
        return {};
    const ChangePacket changes(calls[call].args[packet].toByteArray());
    const FieldDefs fields = changes.fields();
    QList<SentChange> sent;
    for (const RowChange& change : changes.changes()) {
        SentChange named{change.kind, {}, {}};
        for (int i = 0; i < change.original.size(); ++i)
            named.original.insert(fields[i].name, change.original[i]);
        for (int i = 0; i < change.changed.size(); ++i)
            named.changed.insert(fields[change.changed[i]].name, change.current[i]);
        sent << named;
    }
    return sent;
}

} // namespace audit
