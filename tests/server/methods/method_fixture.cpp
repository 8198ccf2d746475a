/*
 * Provides the server that method tests talk to: a migrated database filled with a small, fixed
 * set of records, a real module server listening on the local machine, and clients that reach it
 * over TCP. ServerFixture fills the database before it starts the server, then hands out clients,
 * signed on or not. Replies that carry a data packet are wrapped in Table, which finds values by
 * field name. Tests can also read the database directly, to check what a call really stored. The
 * records refer to each other and to the fixed wall clock, so a change to one often needs a change
 * to others.
 */
#include "method_fixture.h"

#include "csa/data/datetime.h"
#include "csa/net/call_codec.h"
#include "csa/net/protocol.h"
#include "csa/net/tcp_transport.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/operators.h"
#include "csa/serverdb/sql_query.h"
#include "reference_rows.h"

#include <stdexcept>

namespace methodstest {

namespace {

constexpr int kPasswordIterations = 1000;

// Decodes UTF-8 because the literals hold accented letters, as in "Cerâmica Horizonte".
QVariant text(const char* value) {
    return QVariant(QString::fromUtf8(value));
}

// Runs first, since the later records name these employees and clients. Carla's DTDESLFUNC of
// 2026-06-30 lies before the fixture's wall clock, while Ana and Bruno have none. Only HORIZONTE
// gets LICENCAUSO and INTECLIE rows, which leaves MARCIA as the client without them.
void insertPeople(const QSqlDatabase& db) {
    insert(db, QStringLiteral("FUNCIONARIO"),
           {{"CDFUNC", kAna}, {"CDEMPRESA", text("01")}, {"NMFUNC", text("Ana Lima")}});
    insert(db, QStringLiteral("FUNCIONARIO"),
           {{"CDFUNC", kBruno}, {"CDEMPRESA", text("01")}, {"NMFUNC", text("Bruno Costa")}});
    insert(db, QStringLiteral("FUNCIONARIO"),
           {{"CDFUNC", kCarla},
            {"CDEMPRESA", text("01")},
            {"NMFUNC", text("Carla Dias")},
            {"DTADMISFUNC", text("2020-01-01T00:00:00.000")},
            {"DTDESLFUNC", text("2026-06-30T00:00:00.000")}});
    insert(db, QStringLiteral("CLIENTE"),
           {{"CDCLIENTE", kHorizonte},
            {"NRINSJURCLIE", text("11222333000181")},
            {"IDTPIJURCLIE", text("J")},
            {"NMFANTCLIE", text("Cerâmica Horizonte")}});
    insert(db, QStringLiteral("CLIENTE"),
           {{"CDCLIENTE", kMarcia},
            {"NRINSJURCLIE", text("52998224725")},
            {"IDTPIJURCLIE", text("F")},
            {"NMFANTCLIE", text("Márcia Nunes")}});
    insert(db, QStringLiteral("LICENCAUSO"),
           {{"CDCLIENTE", kHorizonte}, {"NRLICENCAUSO", text("0000000001")}, {"NMFANTLUSO", text("Matriz")}});
    insert(db, QStringLiteral("INTECLIE"),
           {{"CDCLIENTE", kHorizonte}, {"CDINTECLIE", text("01")}, {"NMINTECLIE", text("Paulo Rocha")}});
    insert(db, QStringLiteral("INTECLIE"),
           {{"CDCLIENTE", kHorizonte}, {"CDINTECLIE", text("02")}, {"NMINTECLIE", text("Rita Alves")}});
}

// Proposal 0000000100 of HORIZONTE: version 01 with two services (types 001 and 002), version 02 with one.
// The agenda: ANA on 1, 8, 9 and 10 December, BRUNO on 8 December, all at HORIZONTE.
void insertProposals(const QSqlDatabase& db) {
    insert(db, QStringLiteral("TIPOSERV"),
           {{"CDTIPOSERV", text("001")}, {"NMTIPOSERV", text("Consultoria")}});
    insert(db, QStringLiteral("TIPOSERV"),
           {{"CDTIPOSERV", text("002")}, {"NMTIPOSERV", text("Treinamento")}});
    insert(db, QStringLiteral("PROPOSTAKOV"),
           {{"NRPROPOSKOV", text("0000000100")},
            {"CDCLIENTE", kHorizonte},
            {"DTPROPOSKOV", text("2026-01-05T00:00:00.000")}});
    for (const auto& [version, reference] : {std::pair{"01", "Implantação"}, std::pair{"02", "Ampliação"}})
        insert(db, QStringLiteral("VERPROPKOV"),
               {{"NRPROPOSKOV", text("0000000100")},
                {"NRVERPROPKOV", text(version)},
                {"DSREFEPROPOSKOV", text(reference)},
                {"DTVERPROPKOV", text("2026-01-05T00:00:00.000")}});
    // Each row gives NRVERPROPKOV, NRSEQAGESERV, NRSERVCONT, CDTIPOSERV and CDSERVCONT, in that
    // order. Sequence 001 occurs in both versions, so a lookup that leaves out the version finds
    // two services.
    const char* const services[][5] = {{"01", "001", "001", "001", "SC001"},
                                       {"01", "002", "001", "002", "SC002"},
                                       {"02", "001", "001", "001", "SC003"}};
    for (const auto& service : services)
        insert(db, QStringLiteral("SERVPROPKOV"),
               {{"NRPROPOSKOV", text("0000000100")},
                {"NRVERPROPKOV", text(service[0])},
                {"NRSEQAGESERV", text(service[1])},
                {"NRSERVCONT", text(service[2])},
                {"CDTIPOSERV", text(service[3])},
                {"CDSERVCONT", text(service[4])}});
    struct Entry {
        QString employee;
        const char* date;
        const char* version;
        const char* contact;
    };
    // The codes AG1 to AG5 are unique and are repeated in DSLOCALCONT, as in "Sede AG1", so a test
    // can tell which entry it was given. Two employees share 8 December, and only the entry of the
    // 9th uses version 02, like Ana's service of that day.
    const Entry agenda[] = {{kAna, "2026-12-01", "01", "AG1"},
                            {kAna, "2026-12-08", "01", "AG2"},
                            {kAna, "2026-12-09", "02", "AG3"},
                            {kAna, "2026-12-10", "01", "AG4"},
                            {kBruno, "2026-12-08", "01", "AG5"}};
    for (const Entry& entry : agenda)
        insert(db, QStringLiteral("AGENDASERV"),
               {{"CDFUNC", entry.employee},
                {"DTAGENDA", QVariant(QString::fromLatin1(entry.date) + QStringLiteral("T00:00:00.000"))},
                {"CDCLIENTE", kHorizonte},
                {"NRPROPOSKOV", text("0000000100")},
                {"NRVERPROPKOV", text(entry.version)},
                {"NRCONTATO", text(entry.contact)},
                {"DSLOCALCONT", QVariant(QStringLiteral("Sede ") + QString::fromLatin1(entry.contact))}});
}

// Projects of HORIZONTE: PRJ1 (baselines 001 and 002; ANA's items on 1 Dec, 15 Dec and 10 Jan in 001)
// and PRJ2 (baseline 001; an item of BRUNO). PRJ3 belongs to MARCIA.
void insertProjects(const QSqlDatabase& db) {
    // Each row gives CDPROJETO, CDFILIAL, NMPROJETO and CDCLIENTE. The client codes are written
    // out here, while the other tables use kHorizonte and kMarcia, so the two must be kept equal.
    const char* const projects[][4] = {{"PRJ1", "0001", "Portal do Cliente", "00000001"},
                                       {"PRJ2", "0002", "Migração de Dados", "00000001"},
                                       {"PRJ3", "0001", "Loja Virtual", "00000002"}};
    for (const auto& project : projects)
        insert(db, QStringLiteral("PROJETO"),
               {{"CDPROJETO", text(project[0])},
                {"CDFILIAL", text(project[1])},
                {"NMPROJETO", text(project[2])},
                {"CDGRUPOPROJ", text("GP1")},
                {"CDCLIENTE", text(project[3])}});
    // PRJ1 has a second baseline that gets no items, because every item below is stored under
    // baseline 001.
    for (const auto& [project, baseline] : {std::pair{"PRJ1", "001"}, std::pair{"PRJ1", "002"},
                                            std::pair{"PRJ2", "001"}, std::pair{"PRJ3", "001"}})
        insert(db, QStringLiteral("BASELINEPROJ"),
               {{"CDPROJETO", text(project)},
                {"NRBASELINEPR", text(baseline)},
                {"DTBASELINEPR", text("2026-02-01T00:00:00.000")}});
    struct Item {
        const char* filial;
        const char* project;
        const char* sequence;
        const char* description;
        const char* start;
        QString employee;
    };
    // The first value repeats the CDFILIAL of the item's project: 0001 for PRJ1, 0002 for PRJ2.
    // Against the wall clock of 10 December 2026, Ana's items start before it, later in the same
    // month, and in the next year, so a limit by date or by month gives different lists.
    const Item items[] = {{"0001", "PRJ1", "00001", "Levantamento", "2026-12-01", kAna},
                          {"0001", "PRJ1", "00002", "Desenho", "2026-12-15", kAna},
                          {"0001", "PRJ1", "00003", "Testes", "2027-01-10", kAna},
                          {"0002", "PRJ2", "00001", "Carga", "2026-12-01", kBruno}};
    for (const Item& item : items)
        insert(db, QStringLiteral("ITCRONPRJ"),
               {{"CDFILIAL", text(item.filial)},
                {"CDPROJETO", text(item.project)},
                {"NRBASELINEPR", text("001")},
                {"CDVERCRONPRJ", text("001")},
                {"CDSEQCRONPRJ", text(item.sequence)},
                {"DSITCRONOPRJ", text(item.description)},
                {"DTINIITCRPRJ", QVariant(QString::fromLatin1(item.start) + QStringLiteral("T00:00:00.000"))},
                {"DTFINITCRPRJ", text("2027-02-01T00:00:00.000")},
                {"VRPERCONCPRJ", 25.0},
                {"CDFUNC", item.employee}});
    // The two activities differ in both of their flags. Ana's lunch row in insertServices names
    // 0001 and repeats its A and N, so keep them in step.
    insert(db, QStringLiteral("ATIVGERALCSA"),
           {{"CDATIVGERALCSA", text("0001")},
            {"NMATIVGERALCSA", text("Almoço")},
            {"IDATIVGERALCSA", text("A")},
            {"IDATIVCSAFATURA", text("N")}});
    insert(db, QStringLiteral("ATIVGERALCSA"),
           {{"CDATIVGERALCSA", text("0002")},
            {"NMATIVGERALCSA", text("Reunião")},
            {"IDATIVGERALCSA", text("O")},
            {"IDATIVCSAFATURA", text("S")}});
}

// Groups and operators are created before anything refers to them. kPlain is put in no group,
// which makes it the operator without any grant. All four share kPassword, which
// ServerFixture::client() depends on.
void insertOperators(const QSqlDatabase& db) {
    csa::serverdb::OperatorStore operators(db, kPasswordIterations);
    operators.createGroup(QStringLiteral("AUDIT"), QStringLiteral("Auditoria"));
    operators.createGroup(QStringLiteral("GESTAO"), QStringLiteral("Gestão"));
    operators.grant(QStringLiteral("AUDIT"), QStringLiteral("AUDP"));
    operators.grant(QStringLiteral("GESTAO"), QStringLiteral("ACSA"));
    for (const QString& code : {kAuditor, kAuditor2, kManager, kPlain})
        operators.createOperator(code, QStringLiteral("Operador ") + code, kPassword);
    operators.addToGroup(kAuditor, QStringLiteral("AUDIT"));
    operators.addToGroup(kAuditor2, QStringLiteral("AUDIT"));
    operators.addToGroup(kManager, QStringLiteral("GESTAO"));
}

// CSAs of HORIZONTE:
//  ANA 08/12 00001  pending, every reference, PRJ1/001, description, two activities
//  BRUNO 08/12 00001 pending, audited "CO" by AUDITOR2
//  ANA 09/12 00001  confirmed, proposal version 02, no activities
//  ANA 20/11 00001  closed with CHT 00012
void insertServices(const QSqlDatabase& db) {
    // Goes in ahead of the services because the closed one carries its number, 00012.
    insert(db, QStringLiteral("CHTSERV"),
           {{"NRSEQUCHT", text("00012")},
            {"CDCLIENTE", kHorizonte},
            {"DTHRGERACHT", text("2026-11-25T09:00:00.000")}});
    // Values shared by the four services. Each one copies this map and adds its own, and inserting
    // a key that is already there replaces the value.
    const QVariantMap common{{"CDEMPRESA", text("01")},      {"CDCLIENTE", kHorizonte},
                             {"NRSERVPREST", text("00001")}, {"NRPROPOSKOV", text("0000000100")},
                             {"NRVERPROPKOV", text("01")},   {"CDOPERINCLCSA", kManager}};
    QVariantMap ana = common;
    // The two TUR pairs give 4 h and 4.5 h, which is the 8.5 in QTHRAPROFATU. The FAT pairs differ
    // on purpose: the second runs from 22:00 to 01:15, so its end carries the date of the 9th, and
    // the two add up to 4 + 3.25 = 7.25 h. The project, service and contact codes must exist among
    // the rows inserted earlier.
    ana.insert({{"CDFUNC", kAna},
                {"DTSERVPREST", text("2026-12-08T00:00:00.000")},
                {"DTHRENTR1TUR", text("2026-12-08T08:00:00.000")},
                {"DTHRSAID1TUR", text("2026-12-08T12:00:00.000")},
                {"DTHRENTR2TUR", text("2026-12-08T13:00:00.000")},
                {"DTHRSAID2TUR", text("2026-12-08T17:30:00.000")},
                {"DTHRENTR1FAT", text("2026-12-08T08:00:00.000")},
                {"DTHRSAID1FAT", text("2026-12-08T12:00:00.000")},
                {"DTHRENTR2FAT", text("2026-12-08T22:00:00.000")},
                {"DTHRSAID2FAT", text("2026-12-09T01:15:00.000")},
                {"NRLICENCAUSO", text("0000000001")},
                {"CDINTECLIE", text("01")},
                {"CDTIPOSERV", text("001")},
                {"NRSEQAGESERV", text("001")},
                {"NRSERVCONT", text("001")},
                {"CDFILIAL", text("0001")},
                {"CDPROJETO", text("PRJ1")},
                {"NRBASELINEPR", text("001")},
                {"DSREFERENCIA", text("Portal do Cliente")},
                {"QTHRAPROFATU", 8.5},
                {"DTINCLUSAOCSA", text("2026-12-08T18:05:00.000")},
                {"IDSITSERVPREST", text("P")}});
    insert(db, QStringLiteral("SERVPREST"), ana);
    QVariantMap bruno = common;
    // Has the same day and status as Ana's service but carries an audit result, so the two can be
    // told apart only by employee or audit. No times are given at all.
    bruno.insert({{"CDFUNC", kBruno},
                  {"DTSERVPREST", text("2026-12-08T00:00:00.000")},
                  {"DSREFERENCIA", text("Suporte")},
                  {"DTINCLUSAOCSA", text("2026-12-08T19:00:00.000")},
                  {"IDSITSERVPREST", text("P")},
                  {"IDRESUAUDITCSA", text("CO")},
                  {"CDOPERAUDITCSA", kAuditor2},
                  {"DTHRAUDITCSA", text("2026-12-09T10:20:00.000")}});
    insert(db, QStringLiteral("SERVPREST"), bruno);
    QVariantMap confirmed = common;
    // NRVERPROPKOV replaces the 01 taken from the common values, matching the agenda entry of 9
    // December.
    confirmed.insert({{"CDFUNC", kAna},
                      {"DTSERVPREST", text("2026-12-09T00:00:00.000")},
                      {"NRVERPROPKOV", text("02")},
                      {"DTINCLUSAOCSA", text("2026-12-09T18:00:00.000")},
                      {"IDSITSERVPREST", text("C")}});
    insert(db, QStringLiteral("SERVPREST"), confirmed);
    QVariantMap closed = common;
    // Dated in November, away from the other three, so a list for December leaves it out.
    closed.insert({{"CDFUNC", kAna},
                   {"DTSERVPREST", text("2026-11-20T00:00:00.000")},
                   {"NRSEQUCHT", text("00012")},
                   {"DTINCLUSAOCSA", text("2026-11-20T18:00:00.000")},
                   {"IDSITSERVPREST", text("R")}});
    insert(db, QStringLiteral("SERVPREST"), closed);

    // These five values must equal those of Ana's service of 8 December, as they tie the
    // description and both activities to it.
    const QVariantMap anaKey{{"CDEMPRESA", text("01")},
                             {"CDFUNC", kAna},
                             {"CDCLIENTE", kHorizonte},
                             {"DTSERVPREST", text("2026-12-08T00:00:00.000")},
                             {"NRSERVPREST", text("00001")}};
    QVariantMap description = anaKey;
    // Stored as bytes, unlike the text values around it.
    description.insert(QStringLiteral("DSSERVPREST"), QByteArray("{\\rtf1 Levantamento na sede.}"));
    insert(db, QStringLiteral("DESCSERVPREST"), description);
    QVariantMap project = anaKey;
    // Two hours inside the first shift, on item 00001 of PRJ1. The project, baseline, version and
    // sequence together must match a row of insertProjects.
    project.insert({{"DTHRINIAPROCSA", text("2026-12-08T08:00:00.000")},
                    {"DTHRFIMAPROCSA", text("2026-12-08T10:00:00.000")},
                    {"VRPERCCONCL", 30.0},
                    {"CDFILIAL", text("0001")},
                    {"CDPROJETO", text("PRJ1")},
                    {"NRBASELINEPR", text("001")},
                    {"CDVERCRONPRJ", text("001")},
                    {"CDSEQCRONPRJ", text("00001")},
                    {"IDCSAFATURADA", text("S")}});
    insert(db, QStringLiteral("ATIVCSA"), project);
    QVariantMap lunch = anaKey;
    // Fills the gap between the shifts, 12:00 to 13:00, and names a general activity where the
    // other row names a project item.
    lunch.insert({{"DTHRINIAPROCSA", text("2026-12-08T12:00:00.000")},
                  {"DTHRFIMAPROCSA", text("2026-12-08T13:00:00.000")},
                  {"DSATIVCSA", text("Almoço com o cliente")},
                  {"CDATIVGERALCSA", text("0001")},
                  {"IDCSAFATURADA", text("N")},
                  {"IDATIVGERALCSA", text("A")}});
    insert(db, QStringLiteral("ATIVCSA"), lunch);
}

csa::service::ServiceSettings settingsFor(const csa::serverdb::DatabaseSettings& database) {
    csa::service::ServiceSettings settings;
    settings.address = QHostAddress(QHostAddress::LocalHost);
    // Port 0 lets the system pick a free one, so fixtures do not collide. Clients have to ask the
    // running server for the real number.
    settings.port = 0;
    // No pause after a refused sign-on, so tests of refusals do not have to wait.
    settings.server.dispatch.signOnFailureDelayMs = 0;
    settings.database = database;
    return settings;
}

} // namespace

QDateTime at(int year, int month, int day, int hour, int minute) {
    return csa::wallClock(QDate(year, month, day), QTime(hour, minute));
}

// A fixed moment, which the server also gets as its wall clock. The agenda, services and project
// items are dated around it, so moving it changes which of them are past or in the current month.
QDateTime now() {
    return at(2026, 12, 10, 15, 30);
}

// Each client owns its transport and opens it at once, so two clients act as two separate
// connections to the server.
ModuleClient::ModuleClient(quint16 port)
    : m_transport(std::make_unique<csa::TcpTransport>()) {
    csa::TransportSettings settings;
    settings.timeoutMs = 20000;
    m_transport->configure(settings);
    m_transport->open(QStringLiteral("127.0.0.1"), port);
}

ModuleClient::~ModuleClient() = default;

// A refusal comes back in the reply and leaves any earlier token in place; only a successful
// sign-on replaces it.
csa::CallReply ModuleClient::signOn(const QString& operatorCode, const QString& password) {
    csa::CallReply reply = call(QString::fromLatin1(csa::kSignOnMethod), {operatorCode, password});
    if (reply.ok)
        m_token = reply.result.toByteArray();
    return reply;
}

// Takes the token from the caller and ignores m_token, so one client can resume a session that
// another began.
csa::CallReply ModuleClient::resume(const QByteArray& token) {
    return call(QString::fromLatin1(csa::kResumeMethod), {token});
}

csa::CallReply ModuleClient::call(const QString& method, const QCborArray& args, csa::PartSink onPart) {
    csa::CallRequest request;
    request.id = ++m_lastId;
    request.module = QString::fromLatin1(csa::service::kModuleName);
    request.method = method;
    request.args = args;
    // Has to be read before the next statement moves onPart away. Without a sink the reply is
    // asked for in one piece.
    request.inParts = bool(onPart);
    request.onPart = std::move(onPart);
    return m_transport->call(request);
}

// The order matters: migrate() creates the tables, the inserts fill them with referenced rows
// first, and the server starts last, so no client can see a half-filled database.
ServerFixture::ServerFixture(csa::serverdb::Backend backend)
    : m_database(backend) {
    csa::serverdb::migrate(db());
    insertPeople(db());
    insertProposals(db());
    insertProjects(db());
    insertOperators(db());
    insertServices(db());
    csa::service::ServerClocks clocks;
    clocks.wall = [] { return now(); };
    // The lambda copies the pointer, not the number, and reads it at each call. A test can
    // therefore move this clock while the server runs: an offset of 3600 makes it an hour later at
    // once. The wall clock above stands still.
    clocks.utc = [offset = m_utcOffsetSeconds] { return QDateTime::currentDateTimeUtc().addSecs(*offset); };
    m_server = std::make_unique<csa::service::ModuleServer>(settingsFor(m_database.settings()), clocks);
    m_server->listen();
}

// Members are destroyed after this body, so the server stops while the database is still there.
ServerFixture::~ServerFixture() {
    m_server->stop();
}

std::unique_ptr<ModuleClient> ServerFixture::connect() const {
    return std::make_unique<ModuleClient>(port());
}

// Signs on with the password shared by all the fixture's operators. A refusal throws, so a test
// cannot go on with a client that has no session.
std::unique_ptr<ModuleClient> ServerFixture::client(const QString& operatorCode) const {
    auto client = connect();
    const csa::CallReply reply = client->signOn(operatorCode, kPassword);
    if (!reply.ok)
        throw std::runtime_error(
            QString(QStringLiteral("sign-on refused: ") + reply.errorMessage).toStdString());
    return client;
}

Table::Table(const QCborValue& result)
    : Table(csa::DataPacket(result.toByteArray())) {}

Table::Table(const csa::DataPacket& packet)
    : m_fields(packet.fields())
    , m_rows(packet.rows()) {}

// Throws for an unknown name, so a field missing from the reply is not taken for an empty value.
int Table::indexOf(const QString& field) const {
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name == field)
            return i;
    }
    throw std::runtime_error(QString(QStringLiteral("no field ") + field).toStdString());
}

QVariant Table::value(qsizetype row, const QString& field) const {
    return m_rows.at(row).at(indexOf(field));
}

// The field is looked up before the loop, so an unknown name throws even when there are no rows.
// Times are cut to the minute, 17:30 on 8 December 2026 reading "08/12/2026 17:30", and seconds
// cannot be checked this way.
QStringList Table::column(const QString& field) const {
    QStringList values;
    const int index = indexOf(field);
    for (const QVariantList& row : m_rows) {
        const QVariant& value = row.at(index);
        values.append(value.metaType() == QMetaType::fromType<QDateTime>()
                          ? value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                          : value.toString());
    }
    return values;
}

QStringList backendNames() {
    return {QStringLiteral("sqlite"), QStringLiteral("postgresql")};
}

// Fills the first column with the backend and returns the row, so the caller adds the rest with
// <<. The test must declare its backend column first.
QTestData& backendRow(const QString& backend, const char* name) {
    return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QString::fromUtf8(name))) << backend;
}

// An invalid time is sent as an empty value, the way to leave a date out.
QCborValue dateArg(const QDateTime& value) {
    return csa::encodeArgument(value.isValid() ? QVariant(value) : QVariant());
}

QCborValue dateArg(int year, int month, int day) {
    return dateArg(at(year, month, day));
}

void insert(const QSqlDatabase& db, const QString& table, const QVariantMap& values) {
    insertRow(db, table, values);
}

// Gives the first column of the first row. isNull() is true both for a stored null and when no row
// matches, so use count() where that difference matters.
QVariant stored(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query = csa::serverdb::runQuery(db, sql, values);
    return query.next() ? query.value(0) : QVariant();
}

qint64 count(const QSqlDatabase& db, const QString& table) {
    return stored(db, QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

// Sends the same day as the first two arguments and leaves the other four empty, then throws if
// the server refuses the call.
Table listOf(ModuleClient& client, const QDate& day) {
    const csa::CallReply reply =
        client.call(QStringLiteral("GetServPres"), {dateArg(QDateTime(day, QTime(0, 0), Qt::UTC)),
                                                    dateArg(QDateTime(day, QTime(0, 0), Qt::UTC)), QString(),
                                                    QString(), QString(), QString()});
    if (!reply.ok)
        throw std::runtime_error(reply.errorMessage.toStdString());
    return Table(reply.result);
}

// Finds the first row of the employee, so it suits lists where each has one, such as 8 December.
// It throws when there is none, because callers use the result directly as a row number.
qsizetype rowOf(const Table& table, const QString& employee) {
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (table.text(i, QStringLiteral("CDFUNC")) == employee)
            return i;
    }
    throw std::runtime_error("no such row");
}

} // namespace methodstest
