/*
 * Checks how the reference boxes of the data page, from the employee to the service type, depend
 * on each other and are validated. Two mechanisms are exercised: change rules, which run as soon
 * as a field changes and empty its dependants without asking the server, and exit checks, which
 * pad the code, look it up and may then call the server. fill() prepares a complete record for the
 * first, and enterUpTo() enters a record box by box for the second. The global flag boEdita
 * switches some change rules off and is shared by all tests of the program, so cleanup() restores
 * it.
 */
#include "csa/data/datetime.h"
#include "csa/forms/page_control.h"
#include "csa/lib/guard.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"
#include "csa/widgets/tdbrichedit.h"
#include "tst_insert_fixture.h"

#include <QTest>
#include <QToolButton>

using namespace csa;
using namespace insertion;
namespace Main = Cli_kov01500;

namespace {

// Gives the fourteen digits their punctuation on display: 12345678000195 appears as
// 12.345.678/0001-95, while the field keeps the digits alone.
const QString kCnpjMask = QStringLiteral("00.000.000/0000-00;0;_");

// Every reference of the record filled, written in the order of the form so that each change rule only
// empties what is still to come.
const QList<std::pair<QString, QString>> kFilled{
    {"CDFUNC", "0000000123"},      {"NMFUNC", "Ana Lima"},    {"NRINSJURCLIE", "12345678000195"},
    {"NMFANTCLIE", "Horizonte"},   {"CDCLIENTE", "C1"},       {"NRLICENCAUSO", "0000000001"},
    {"NMFANTLUSO", "Matriz"},      {"CDINTECLIE", "01"},      {"NMINTCLIENTE", "Paulo Rocha"},
    {"NRPROPOSKOV", "0000000100"}, {"NRVERPROPKOV", "01"},    {"CDTIPOSERV", "001"},
    {"NMTIPOSERV", "Consultoria"}, {"CDPROJETO", "PRJ1"},     {"NMPROJETO", "Portal"},
    {"NRBASELINEPR", "001"},       {"DSREFERENCIA", "Portal"}};

// Masking the number reformats the client box, which runs the client's rule: the mask comes first.
void fill(NewCsa& csa) {
    // The order of kFilled matters: were CDFUNC written after NRINSJURCLIE, its rule would empty
    // the number again. A new pair belongs after every field whose rule empties it.
    for (const auto& [field, value] : kFilled) {
        csa.write(field, value);
        if (field == QLatin1String("NRINSJURCLIE"))
            csa.record().field(field).setEditMask(kCnpjMask);
    }
}

// How far an insertion is entered before the box under test: the date, then each reference in turn, each
// box left so that its check ran.
enum Stage { DateOnly, Employee, Client, Proposal, Version };

// The stages build on one another through the >= comparisons, so the order of the enum is the
// order of entry: Client enters date, employee and client. Leaving the boxes produces server
// calls, so callers that count calls use clear() afterwards or allow for them.
void enterUpTo(NewCsa& csa, Stage stage) {
    TfrmContServAss& window = csa.window();
    csa.typeAndLeave(window.depDtServico, QStringLiteral("20032008"));
    if (stage >= Employee)
        csa.typeAndLeave(window.dbeCdFunc, QStringLiteral("123"));
    if (stage >= Client)
        csa.typeAndLeave(window.dbeCdCliente, QStringLiteral("12.345.678/0001-95"));
    if (stage >= Proposal)
        csa.typeAndLeave(window.dbeNrProp, QStringLiteral("100"));
    if (stage >= Version)
        csa.typeAndLeave(window.dbeNrVersProp, QStringLiteral("01"));
}

} // namespace

class TestInsertReferences : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        // Restored before the check below, which returns from the function when it fails. A row
        // that stopped with the flag off would otherwise change the rules for the rows after it.
        Main::boEdita = true;
        QVERIFY(noWindowLeftOpen());
    }

    // A change of one reference empties what depends on it further down the form, rule after rule; with
    // boEdita off (after a proposal pick) the client's rule and the representative name's rule rest.
    void changeRulesChain_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("boEdita");
        QTest::addColumn<QStringList>("cleared");
        QTest::addColumn<bool>("maskRemoved");
        // With the flag off the number is still emptied, but the client's rule does not run on, so
        // client code, branch, representative and project stay. The proposal, version and service
        // type go all the same, so they do not depend on the client's rule.
        const QStringList afterEmployeeWithoutClient{"NMFUNC",       "NRINSJURCLIE", "NRPROPOSKOV",
                                                     "NRVERPROPKOV", "CDTIPOSERV",   "NMTIPOSERV"};
        // Everything below the client number in the form, fourteen fields. The employee row adds
        // NMFUNC and the number itself, which makes sixteen: all of kFilled but the typed CDFUNC.
        const QStringList clientsDependants{"NMFANTCLIE",   "CDCLIENTE",    "NRLICENCAUSO", "NMFANTLUSO",
                                            "CDINTECLIE",   "NMINTCLIENTE", "NRPROPOSKOV",  "NRVERPROPKOV",
                                            "CDTIPOSERV",   "NMTIPOSERV",   "CDPROJETO",    "NMPROJETO",
                                            "NRBASELINEPR", "DSREFERENCIA"};
        QTest::newRow("employee, boEdita on")
            << "dbeCdFunc"
            << "9" << true << (QStringList{"NMFUNC", "NRINSJURCLIE"} + clientsDependants) << true;
        QTest::newRow("employee, boEdita off") << "dbeCdFunc"
                                               << "9" << false << afterEmployeeWithoutClient << true;
        // The mask stays here because typing a digit leaves a number in the box; in the employee
        // rows the number becomes empty and the mask goes with it.
        QTest::newRow("client, boEdita on") << "dbeCdCliente"
                                            << "9" << true << clientsDependants << false;
        QTest::newRow("client, boEdita off") << "dbeCdCliente"
                                             << "9" << false << QStringList() << false;
        QTest::newRow("branch") << "dbeNrLicUso"
                                << "9" << true << QStringList{"NMFANTLUSO"} << false;
        QTest::newRow("representative code") << "dbeCdRepClie"
                                             << "9" << true << QStringList{"NMINTCLIENTE"} << false;
        // Code and name of the representative empty each other: a typed code drops the name, a
        // typed name drops the code.
        QTest::newRow("representative name, boEdita on")
            << "dbeNmRepClie"
            << "Rita" << true << QStringList{"CDINTECLIE"} << false;
        QTest::newRow("representative name, boEdita off") << "dbeNmRepClie"
                                                          << "Rita" << false << QStringList() << false;
        // One change runs down the chain: proposal, then version, service type and the type's
        // name. The version row below enters the same chain one step later.
        QTest::newRow("proposal") << "dbeNrProp"
                                  << "9" << true << QStringList{"NRVERPROPKOV", "CDTIPOSERV", "NMTIPOSERV"}
                                  << false;
        QTest::newRow("version") << "dbeNrVersProp"
                                 << "9" << true << QStringList{"CDTIPOSERV", "NMTIPOSERV"} << false;
        QTest::newRow("service type") << "dbeCdTipoServ"
                                      << "9" << true << QStringList{"NMTIPOSERV"} << false;
        QTest::newRow("project") << "dbeCdProjeto"
                                 << "9" << true << QStringList{"NMPROJETO", "NRBASELINEPR", "DSREFERENCIA"}
                                 << false;
    }

    void changeRulesChain() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, boEdita);
        QFETCH(QStringList, cleared);
        QFETCH(bool, maskRemoved);
        NewCsa csa;
        fill(csa);
        auto* edit = csa.window().findChild<TDBEdit*>(box);
        QVERIFY(edit);
        // The field is taken from the box itself and skipped in the comparison, since its own
        // value has just been changed by typing.
        const QString typedField = edit->dataField();
        // Set after fill(), so the flag affects the typed change and not the preparation of the
        // record.
        Main::boEdita = boEdita;
        csa.type(edit, typed);
        // Goes through the whole record, so a rule that empties too much fails as surely as one
        // that empties too little.
        for (const auto& [field, value] : kFilled) {
            if (field == typedField)
                continue;
            QCOMPARE(csa.text(field), cleared.contains(field) ? QString() : value);
        }
        QCOMPARE(csa.record().field(QStringLiteral("NRINSJURCLIE")).editMask().isEmpty(), maskRemoved);
        // The box was not left, and the change rules alone never reach the server.
        QVERIFY(csa.methods().isEmpty());
    }

    // The rules also follow the screen's own writes, except those of the representative, which need the
    // focus in their box.
    void rulesFollowTheScreensWrites() {
        NewCsa csa;
        fill(csa);
        // The focus is in neither representative box, so writing the name next must not empty the
        // code just written.
        csa.write(QStringLiteral("CDINTECLIE"), QStringLiteral("02"));
        csa.write(QStringLiteral("NMINTCLIENTE"), QStringLiteral("Rita Alves"));
        QCOMPARE(csa.text("CDINTECLIE"), QStringLiteral("02"));
        // The employee's rule needs no focus: one write empties the references down to the
        // project, the representative's code included.
        csa.write(QStringLiteral("CDFUNC"), QStringLiteral("0000000124"));
        for (const char* field : {"NMFUNC", "NRINSJURCLIE", "CDCLIENTE", "NRLICENCAUSO", "NMFANTLUSO",
                                  "CDINTECLIE", "NRPROPOSKOV", "NRVERPROPKOV", "CDTIPOSERV", "CDPROJETO"})
            QCOMPARE(csa.text(field), QString());
    }

    // Leaving a code box: the code padded and written back first, the local lookup, then the server; the
    // names written on success; the message, the page, the focus and the selection on failure.
    void leavingACodeBoxChecksIt_data() {
        // "stage" tells how much is entered before the box under test, "record" names just the
        // fields worth comparing, and "selected" tells whether the box's text is selected after a
        // failure.
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<bool>("selected");
        const QStringList agenda{"GetProposta"};
        QTest::newRow("employee") << "dbeCdFunc" << int(DateOnly) << "123" << QStringList() << agenda
                                  << QVariantMap{{"CDFUNC", "0000000123"},
                                                 {"NMFUNC", "Ana Lima"},
                                                 {"CDEMPRESA", "01"}}
                                  << false;
        // The local lookup fails first, so the server is not asked, yet the padded code 0000000999
        // is already in the record.
        QTest::newRow("employee unknown")
            << "dbeCdFunc" << int(DateOnly) << "999" << QStringList{"Funcionário não cadastrado."}
            << QStringList() << QVariantMap{{"CDFUNC", "0000000999"}, {"NMFUNC", ""}} << true;
        // A dismissed employee, like one of another company in the next row, gets the same message
        // as a code that does not exist.
        QTest::newRow("employee dismissed")
            << "dbeCdFunc" << int(DateOnly) << "125" << QStringList{"Funcionário não cadastrado."}
            << QStringList() << QVariantMap{{"CDFUNC", "0000000125"}} << true;
        QTest::newRow("employee of another company")
            << "dbeCdFunc" << int(DateOnly) << "126" << QStringList{"Funcionário não cadastrado."}
            << QStringList() << QVariantMap{{"CDFUNC", "0000000126"}} << true;
        // Bruno exists, so his name is written before the agenda is asked; his one visit is on
        // 14/03 and the date entered is 20/03, so the agenda check then fails.
        QTest::newRow("employee without agenda")
            << "dbeCdFunc" << int(DateOnly) << "0000000124"
            << QStringList{"Não existe agenda cadastrada para o funcionário na data informada."} << agenda
            << QVariantMap{{"CDFUNC", "0000000124"}, {"NMFUNC", "Bruno Costa"}} << true;
        // The punctuation is stripped before the lookup. The agenda is asked first and the
        // client's projects are read after it has passed.
        QTest::newRow("client") << "dbeCdCliente" << int(Employee) << "12.345.678/0001-95" << QStringList()
                                << QStringList{"GetProposta", "GetPesqProjeto"}
                                << QVariantMap{{"NRINSJURCLIE", "12345678000195"},
                                               {"CDCLIENTE", "C1"},
                                               {"IDTPIJURCLIE", "J"},
                                               {"NMFANTCLIE", "Cerâmica Horizonte"}}
                                << false;
        QTest::newRow("client unknown")
            << "dbeCdCliente" << int(Employee) << "11.111.111/1111-11"
            << QStringList{"Cliente não cadastrado."} << QStringList()
            << QVariantMap{{"NRINSJURCLIE", "11111111111111"}, {"CDCLIENTE", ""}} << false;
        // The client is found and its code C2 stays in the record, but the agenda has nothing for
        // it; the failure also keeps the projects from being read.
        QTest::newRow("client without agenda")
            << "dbeCdCliente" << int(Employee) << "123.456.789-09"
            << QStringList{"Não existe agenda cadastrada para o funcionário na data e cliente informado."}
            << agenda
            << QVariantMap{{"NRINSJURCLIE", "12345678909"}, {"CDCLIENTE", "C2"}, {"IDTPIJURCLIE", "F"}}
            << false;
        // Branches are looked up locally, so no call is expected; "2" is padded to the ten
        // characters of the branch code.
        QTest::newRow("branch") << "dbeNrLicUso" << int(Client) << "2" << QStringList() << QStringList()
                                << QVariantMap{{"NRLICENCAUSO", "0000000002"}, {"NMFANTLUSO", "Filial Sul"}}
                                << false;
        QTest::newRow("branch unknown")
            << "dbeNrLicUso" << int(Client) << "7" << QStringList{"Filial (licença de uso) não cadastrada."}
            << QStringList() << QVariantMap{{"NRLICENCAUSO", "0000000007"}, {"NMFANTLUSO", ""}} << true;
        // Representative codes have two characters, so "2" becomes "02"; this check too is purely
        // local.
        QTest::newRow("representative")
            << "dbeCdRepClie" << int(Client) << "2" << QStringList() << QStringList()
            << QVariantMap{{"CDINTECLIE", "02"}, {"NMINTCLIENTE", "Rita Alves"}} << false;
        QTest::newRow("representative unknown")
            << "dbeCdRepClie" << int(Client) << "9" << QStringList{"Representante do cliente não cadastrado."}
            << QStringList() << QVariantMap{{"CDINTECLIE", "09"}, {"NMINTCLIENTE", ""}} << false;
        // PROPOSTA is put together from the proposal number and " - "; nothing follows the dash
        // here, nor in the version row below.
        QTest::newRow("proposal") << "dbeNrProp" << int(Client) << "100" << QStringList() << agenda
                                  << QVariantMap{{"NRPROPOSKOV", "0000000100"},
                                                 {"NRVERPROPKOV", ""},
                                                 {"PROPOSTA", "0000000100 - "}}
                                  << false;
        QTest::newRow("proposal unknown")
            << "dbeNrProp" << int(Client) << "200" << QStringList{"Proposta não cadastrada."} << agenda
            << QVariantMap{{"NRPROPOSKOV", "0000000200"}, {"PROPOSTA", ""}} << true;
        QTest::newRow("version") << "dbeNrVersProp" << int(Proposal) << "01" << QStringList() << agenda
                                 << QVariantMap{{"NRVERPROPKOV", "01"}, {"PROPOSTA", "0000000100 - "}}
                                 << false;
        // Version 02 does exist in the fixture's agenda, but on 12/03; for 20/03 the agenda offers
        // version 01 alone, so it counts as unknown.
        QTest::newRow("version unknown")
            << "dbeNrVersProp" << int(Proposal) << "02" << QStringList{"Versão da proposta não cadastrada."}
            << agenda << QVariantMap{{"NRVERPROPKOV", "02"}} << false;
        // "2" is padded to "002". Besides the name, the check copies NRSEQAGESERV and NRSERVCONT
        // from the service found.
        QTest::newRow("service type")
            << "dbeCdTipoServ" << int(Version) << "2" << QStringList() << QStringList{"GetTipoServ"}
            << QVariantMap{{"CDTIPOSERV", "002"},
                           {"NMTIPOSERV", "Treinamento"},
                           {"NRSEQAGESERV", "002"},
                           {"NRSERVCONT", "001"}}
            << false;
        QTest::newRow("service type unknown")
            << "dbeCdTipoServ" << int(Version) << "9" << QStringList{"Tipo de serviço não cadastrado."}
            << QStringList{"GetTipoServ"} << QVariantMap{{"CDTIPOSERV", "009"}, {"NMTIPOSERV", ""}} << false;
    }

    void leavingACodeBoxChecksIt() {
        QFETCH(QString, box);
        QFETCH(int, stage);
        QFETCH(QString, typed);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, calls);
        QFETCH(QVariantMap, record);
        QFETCH(bool, selected);
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        enterUpTo(csa, Stage(stage));
        // The boxes entered on the way must have passed without a prompt; otherwise an error seen
        // later could come from the set-up and not from the box under test.
        QCOMPARE(csa.prompts.entries(), QList<RecordingPrompter::Entry>());
        csa.clear();
        auto* edit = window.findChild<TDBEdit*>(box);
        csa.typeAndLeave(edit, typed);

        QCOMPARE(csa.prompts.texts(PromptKind::Error), errors);
        QCOMPARE(csa.methods(), calls);
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            QCOMPARE(csa.text(it.key()), it.value().toString());
        QVERIFY(!BusyIndicator::isOn());
        // The indicator goes on once per server call: twice for a client that passes, not at all
        // when the local lookup decides.
        QCOMPARE(csa.busy.onCount(), int(calls.size()));
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFormulario);
        // A check that passes lets the focus go; a failed one brings it back to the box.
        QCOMPARE(edit->hasFocus(), !errors.isEmpty());
        if (!errors.isEmpty())
            QCOMPARE(edit->hasSelectedText(), selected);
    }

    // What each agenda check sends: the pairs of its keys and the date of the date box (employee, client,
    // service type) or of the record (proposal, version).
    void agendaChecksSendTheirKeys() {
        NewCsa csa;
        enterUpTo(csa, Version);
        const QList<test::RecordedCall> agenda = csa.server.callsTo(QStringLiteral("GetProposta"));
        // One call for each box left, in order of entry: index 0 belongs to the date, 1 to the
        // employee, 2 to the client, 3 to the proposal and 4 to the version.
        QCOMPARE(agenda.size(), 5);
        const auto texts = [](const test::RecordedCall& call) {
            QStringList values;
            for (qsizetype i = 0; i < 8; ++i)
                values << call.args[i].toString();
            return values;
        };
        // Keys travel as value and flag, in the order proposal, version, client, employee. The
        // flag is "T" where the key is not given and empty where it is, so after the employee
        // alone three pairs read "", "T".
        QCOMPARE(texts(agenda[1]), (QStringList{"", "T", "", "T", "", "T", "0000000123", ""}));
        QCOMPARE(texts(agenda[2]), (QStringList{"", "T", "", "T", "C1", "", "0000000123", ""}));
        QCOMPARE(texts(agenda[3]), (QStringList{"0000000100", "", "", "T", "C1", "", "0000000123", ""}));
        QCOMPARE(texts(agenda[4]), (QStringList{"0000000100", "", "01", "", "C1", "", "0000000123", ""}));
        // The ninth argument is the date, sent as midnight-based wall-clock time of the day
        // entered, the same in all five calls.
        for (const test::RecordedCall& call : agenda)
            QCOMPARE(call.args[8].toDateTime(), wallClock(fixedToday()));
        csa.clear();
        csa.typeAndLeave(csa.window().dbeCdTipoServ, QStringLiteral("1"));
        // The service type call has its own layout: padded type, an empty flag, proposal, version,
        // client and employee, then the date as seventh argument.
        const QVariantList types = csa.server.lastCall().args;
        QCOMPARE(types.size(), 7);
        for (qsizetype i = 0; i < 6; ++i)
            QCOMPARE(types[i].toString(),
                     (QStringList{"001", "", "0000000100", "01", "C1", "0000000123"}[i]));
        QCOMPARE(types[6].toDateTime(), wallClock(fixedToday()));
    }

    // A server failure in the employee's agenda check: the indicator off, the data page up, the focus in
    // the employee box with its text selected; the padded code stays.
    void serverFailureInACheck() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        enterUpTo(csa, DateOnly);
        // Scripted after the date was entered, because leaving the date box asks GetProposta as
        // well and would have met the failure first.
        csa.server.fail(QStringLiteral("GetProposta"), QStringLiteral("Servidor indisponível."));
        csa.type(window.dbeCdFunc, QStringLiteral("123"));
        csa.clickPage(window.tshDescricao);
        QCOMPARE(csa.prompts.texts(PromptKind::Error), QStringList{"Servidor indisponível."});
        QVERIFY(!BusyIndicator::isOn());
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFormulario);
        QVERIFY(window.dbeCdFunc->hasFocus());
        QCOMPARE(window.dbeCdFunc->selectedText(), QStringLiteral("0000000123"));
        // The name comes from the local lookup, which had already passed when the server failed,
        // so it stays.
        QCOMPARE(csa.text("NMFUNC"), QStringLiteral("Ana Lima"));
    }

    // An empty code box passes without a lookup; the client box still reads the client's projects.
    void emptyBoxesPass_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("calls");
        for (const char* box : {"dbeCdFunc", "dbeNrLicUso", "dbeCdRepClie", "dbeNrProp", "dbeNrVersProp",
                                "dbeCdTipoServ", "dbeCdProjeto", "dbeCdBaseLine"})
            QTest::newRow(box) << QString::fromLatin1(box) << QStringList();
        // The client's exit reads the projects even for an empty client, so this box is the
        // exception among those listed.
        QTest::newRow("dbeCdCliente") << "dbeCdCliente" << QStringList{"GetPesqProjeto"};
    }

    void emptyBoxesPass() {
        QFETCH(QString, box);
        QFETCH(QStringList, calls);
        NewCsa csa;
        auto* edit = csa.window().findChild<TDBEdit*>(box);
        // A typed blank makes the box changed but still empty in meaning; the exit has to treat it
        // as no code at all, without a message.
        csa.type(edit, QStringLiteral(" "));
        csa.leave(edit);
        QCOMPARE(csa.methods(), calls);
        QVERIFY(csa.prompts.entries().isEmpty());
    }

    // The representative's check writes the name with boEdita off, so the name's rule keeps the code even
    // when the focus is already in the name box; boEdita is on again afterwards, passed or failed.
    void representativeCheckKeepsItsCode_data() {
        // "1" becomes "01", which is Paulo Rocha; "5" becomes "05", which client C1 does not have.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("passed") << "1"
                                << "Paulo Rocha";
        QTest::newRow("failed") << "5"
                                << "";
    }

    void representativeCheckKeepsItsCode() {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        enterUpTo(csa, Client);
        csa.type(window.dbeCdRepClie, typed);
        // A real Tab key is used instead of leave(), which would move the focus off the pages:
        // here it goes on to the name box, where the name's rule is active.
        QTest::keyClick(window.dbeCdRepClie, Qt::Key_Tab);
        QCOMPARE(csa.text("CDINTECLIE"), QStringLiteral("0") + typed);
        QCOMPARE(csa.text("NMINTCLIENTE"), name);
        // Checked on both paths: a flag left off after the failure would silence the rules for the
        // client and the representative's name from then on.
        QVERIFY(Main::boEdita);
        QCOMPARE(csa.prompts.texts(PromptKind::Error).size(), name.isEmpty() ? 1 : 0);
        if (name.isEmpty())
            return;
        // A name typed afterwards stands for a representative without code.
        csa.typeAndLeave(window.dbeNmRepClie, QStringLiteral("Visitante"));
        QCOMPARE(csa.text("CDINTECLIE"), QString());
        QCOMPARE(csa.text("NMINTCLIENTE"), QStringLiteral("Visitante"));
    }

    // The client check masks the number by the client's person type; emptying the box removes the mask.
    void registrationMaskFollowsTheClient() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        enterUpTo(csa, Client);
        // C1 is a company, so its number gets the company mask once the client check has passed.
        QCOMPARE(csa.record().field(QStringLiteral("NRINSJURCLIE")).editMask(), kCnpjMask);
        QCOMPARE(window.dbeCdCliente->displayText(), QStringLiteral("12.345.678/0001-95"));
        window.dbeCdCliente->setFocus();
        window.dbeCdCliente->selectAll();
        // The box is emptied but not left, so it is the change rule and not the exit check that
        // takes the mask away.
        QTest::keyClick(window.dbeCdCliente, Qt::Key_Delete);
        QCOMPARE(csa.record().field(QStringLiteral("NRINSJURCLIE")).editMask(), QString());
        QCOMPARE(window.dbeCdCliente->displayText(), QString());
    }

    // Editing an existing CSA, only the representative and the service type are checked.
    void editedCsaChecksOnlyRepresentativeAndType() {
        browse::BrowseWindow screen(kChief);
        TfrmContServAss& window = screen.window();
        screen.loadList({browse::csaRow(1, {{"CDINTECLIE", "01"}, {"CDTIPOSERV", "001"}})});
        // Puts the loaded record into edit state, in contrast to the insertion that NewCsa starts.
        window.cdsServPres->edit();
        screen.clear();
        // Runs the five exits directly through member pointers, without moving the focus. The
        // loaded row is never validated here, so none of them may ask for the agenda.
        for (auto exit : {&TfrmContServAss::dbeCdFuncExit, &TfrmContServAss::dbeCdClienteExit,
                          &TfrmContServAss::dbeNrLicUsoExit, &TfrmContServAss::dbeNrPropExit,
                          &TfrmContServAss::dbeNrVersPropExit})
            (window.*exit)();
        // The one call comes from the client's exit, which reads the projects although the client
        // itself is not checked.
        QCOMPARE(screen.methods(), QStringList{"GetPesqProjeto"});
        screen.clear();
        // The answer has the fields but no rows, so the type "001" of the record is not found and
        // the check must fail, which proves that it ran.
        screen.server.answer(QStringLiteral("GetTipoServ"), test::packetOf(window.cdsTipoServ->fields(), {}));
        guard([&] { window.dbeCdTipoServExit(); });
        QCOMPARE(screen.methods(), QStringList{"GetTipoServ"});
        QCOMPARE(screen.prompts.texts(PromptKind::Error), QStringList{"Tipo de serviço não cadastrado."});
        // Drops the pending edit, so the window is not closed with a record still being edited.
        window.cdsServPres->cancel();
    }
};

QTEST_MAIN(TestInsertReferences)
#include "tst_insert_references.moc"
