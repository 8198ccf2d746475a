#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tbtnpesquisa.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"
#include "tst_insert_fixture.h"

#include <QTest>

using namespace csa;
using namespace insertion;
namespace Main = Cli_kov01500;

class TestInsertSearches : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        Main::boEdita = true;
        QVERIFY(noWindowLeftOpen());
    }

    // Without a date there is no employee to choose, without an employee no client: the box to fill
    // takes the focus and no list comes up.
    void searchPreconditions_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("message");
        QTest::newRow("employee") << "btpFuncionario"
                                  << "depDtServico"
                                  << "Data de serviço deve ser informada.";
        QTest::newRow("client") << "btpCliente"
                                << "dbeCdFunc"
                                << "Funcionário deve ser informado.";
    }

    void searchPreconditions() {
        QFETCH(QString, button);
        QFETCH(QString, focus);
        QFETCH(QString, message);
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.type(window.dbeNmRepClie, QStringLiteral("x"));
        QCOMPARE(csa.search(window.findChild<TBtnPesquisa*>(button), 0), QStringList());
        QCOMPARE(csa.prompts.texts(PromptKind::Error), QStringList{message});
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(csa.methods().isEmpty());
    }

    // An empty list shows the button's own text and writes nothing.
    void emptyLists_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("branch") << "btpLicUso"
                                << "Não há filial (licença de uso) cadastrada para o cliente informado.";
        QTest::newRow("representative") << "btpRepClie"
                                        << "Não há representante do cliente cadastrado.";
        QTest::newRow("proposal") << "btpProposta"
                                  << "Não existe agenda cadastrada.";
        QTest::newRow("service type") << "btpTipoServ"
                                      << "Não há tipo de serviço cadastrado.";
    }

    void emptyLists() {
        QFETCH(QString, button);
        QFETCH(QString, text);
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.enterDateAndEmployee();
        csa.clear();
        QCOMPARE(csa.search(window.findChild<TBtnPesquisa*>(button), 0), QStringList());
        QCOMPARE(csa.prompts.texts(PromptKind::Information), QStringList{text});
        QVERIFY(csa.prompts.texts(PromptKind::Error).isEmpty());
        QCOMPARE(csa.text("CDCLIENTE"), QString());
        QVERIFY(!BusyIndicator::isOn());
    }

    // The lists hold what may be chosen: current employees of company "01"; every client, its registration
    // number in the format of its person type; the branches and representatives of the record's client.
    void listsShowTheirRows_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("withClient");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("employees") << "btpFuncionario" << false << QStringList{"0000000123", "0000000124"};
        QTest::newRow("clients") << "btpCliente" << false
                                 << QStringList{"12.345.678/0001-95", "123.456.789-09"};
        QTest::newRow("branches") << "btpLicUso" << true << QStringList{"0000000001", "0000000002"};
        QTest::newRow("representatives") << "btpRepClie" << true << QStringList{"01", "02"};
        QTest::newRow("agenda") << "btpProposta" << true << QStringList{"AG1"};
    }

    void listsShowTheirRows() {
        QFETCH(QString, button);
        QFETCH(bool, withClient);
        QFETCH(QStringList, rows);
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        if (withClient)
            csa.enterUpToClient();
        else
            csa.enterDateAndEmployee();
        QCOMPARE(csa.search(window.findChild<TBtnPesquisa*>(button), -1), rows);
        QVERIFY(csa.prompts.entries().isEmpty());
    }

    // The proposal search asks for the agenda of the record's employee at its client on the date of the
    // date box, any proposal and version; the service type search for the record's proposal and version.
    void remoteSearchesSendTheRecordsKeys() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.enterUpToClient();
        csa.clear();
        csa.search(window.btpProposta, 0);
        QCOMPARE(csa.methods(), QStringList{"GetProposta"});
        QStringList sent;
        for (qsizetype i = 0; i < 8; ++i)
            sent << csa.server.lastCall().args[i].toString();
        QCOMPARE(sent, (QStringList{"", "T", "", "T", "C1", "", "0000000123", ""}));
        QCOMPARE(csa.server.lastCall().args[8].toDateTime(), wallClock(fixedToday()));
        csa.clear();
        QCOMPARE(csa.search(window.btpTipoServ, 1), (QStringList{"001", "002"}));
        // Leaving the proposal box for the service type box checked the proposal after the list.
        QCOMPARE(csa.methods(), (QStringList{"GetTipoServ", "GetProposta"}));
        const QVariantList types = csa.server.callsTo(QStringLiteral("GetTipoServ")).first().args;
        QCOMPARE(types[0].toString(), QString());
        QCOMPARE(types[1].toString(), QStringLiteral("T"));
        QCOMPARE(types[2].toString(), QStringLiteral("0000000100"));
        QCOMPARE(types[3].toString(), QStringLiteral("01"));
        QCOMPARE(csa.text("CDTIPOSERV"), QStringLiteral("002"));
        QCOMPARE(csa.text("NMTIPOSERV"), QStringLiteral("Treinamento"));
        QCOMPARE(csa.text("NRSEQAGESERV"), QStringLiteral("002"));
        QCOMPARE(csa.text("NRSERVCONT"), QStringLiteral("001"));
    }

    // A pick writes the row, key first (whose rule empties the dependants) and the name after it, which
    // stays; it checks nothing and pads nothing: the check runs when the box is left.
    void picksWriteTheirRow() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.typeAndLeave(window.depDtServico, QStringLiteral("20032008"));
        csa.clear();
        csa.search(window.btpFuncionario, 0);
        QCOMPARE(csa.text("CDFUNC"), QStringLiteral("0000000123"));
        QCOMPARE(csa.text("NMFUNC"), QStringLiteral("Ana Lima"));
        QCOMPARE(csa.text("CDEMPRESA"), QStringLiteral("01"));
        QVERIFY(window.dbeCdFunc->hasFocus());
        QVERIFY(csa.methods().isEmpty());

        // The employee box is left for the client box: only its check asks the server.
        csa.search(window.btpCliente, 0);
        QCOMPARE(csa.methods(), QStringList{"GetProposta"});
        QCOMPARE(csa.text("NRINSJURCLIE"), QStringLiteral("12345678000195"));
        QCOMPARE(csa.text("CDCLIENTE"), QStringLiteral("C1"));
        QCOMPARE(csa.text("IDTPIJURCLIE"), QStringLiteral("J"));
        QCOMPARE(csa.text("NMFANTCLIE"), QStringLiteral("Cerâmica Horizonte"));
        QCOMPARE(csa.text("NMFUNC"), QStringLiteral("Ana Lima"));
        // Unformatted until the check masks it on leaving the box.
        QCOMPARE(csa.record().field(QStringLiteral("NRINSJURCLIE")).editMask(), QString());
        QCOMPARE(window.dbeCdCliente->text(), QStringLiteral("12345678000195"));
        csa.leave(window.dbeCdCliente);
        QCOMPARE(csa.record().field(QStringLiteral("NRINSJURCLIE")).editMask(),
                 QStringLiteral("00.000.000/0000-00;0;_"));
        QCOMPARE(window.dbeCdCliente->displayText(), QStringLiteral("12.345.678/0001-95"));
        QVERIFY(csa.prompts.entries().isEmpty());
    }

    void branchAndRepresentativePicks() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.enterUpToClient();
        csa.search(window.btpLicUso, 1);
        QCOMPARE(csa.text("NRLICENCAUSO"), QStringLiteral("0000000002"));
        QCOMPARE(csa.text("NMFANTLUSO"), QStringLiteral("Filial Sul"));
        csa.search(window.btpRepClie, 0);
        QCOMPARE(csa.text("CDINTECLIE"), QStringLiteral("01"));
        QCOMPARE(csa.text("NMINTCLIENTE"), QStringLiteral("Paulo Rocha"));
        QVERIFY(window.dbeCdRepClie->hasFocus());
    }

    // A picked proposal brings its version; until the proposal box is left on the data page a new client
    // number keeps the client's dependants, and the proposal shows with its version.
    void proposalPickPausesTheClientRule() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.enterUpToClient();
        csa.typeAndLeave(window.dbeNrLicUso, QStringLiteral("1"));
        csa.search(window.btpProposta, 0);
        QCOMPARE(csa.text("NRPROPOSKOV"), QStringLiteral("0000000100"));
        QCOMPARE(csa.text("NRVERPROPKOV"), QStringLiteral("01"));
        QVERIFY(!Main::boEdita);
        QVERIFY(window.dbeNrProp->hasFocus());

        csa.write(QStringLiteral("NRINSJURCLIE"), QStringLiteral("12345678909"));
        QCOMPARE(csa.text("NRLICENCAUSO"), QStringLiteral("0000000001"));
        QCOMPARE(csa.text("CDCLIENTE"), QStringLiteral("C1"));
        QCOMPARE(csa.text("NRPROPOSKOV"), QStringLiteral("0000000100"));
        QCOMPARE(csa.text("NRVERPROPKOV"), QStringLiteral("01"));

        csa.leave(window.dbeNrProp);
        QVERIFY(Main::boEdita);
        QCOMPARE(csa.text("PROPOSTA"), QStringLiteral("0000000100 - 01"));
        csa.write(QStringLiteral("NRINSJURCLIE"), QStringLiteral("12345678000195"));
        QCOMPARE(csa.text("NRLICENCAUSO"), QString());
        QCOMPARE(csa.text("NRPROPOSKOV"), QString());
        QVERIFY(csa.prompts.entries().isEmpty());
    }

    // A pick into a browsed record asks for the edit first; a refused edit copies nothing.
    void pickIntoABrowsedRecord_data() {
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QString>("name");
        QTest::newRow("auditor") << kAuditor << "Paulo Rocha";
        QTest::newRow("clerk") << kClerk << "Ana";
    }

    void pickIntoABrowsedRecord() {
        QFETCH(QString, operatorCode);
        QFETCH(QString, name);
        NewCsa csa(operatorCode);
        TfrmContServAss& window = csa.window();
        window.sbtCancelar->click();
        browse::Screen& screen = csa;
        screen.loadList({browse::csaRow(1, {{"NMINTCLIENTE", "Ana"}, {"CDCLIENTE", "C1"}})});
        bool proceed = true;
        window.btpRepClieBeforePesq(window.btpRepClie, proceed);
        bool refused = false;
        try {
            window.btpRepClieAfterPesq(window.btpRepClie);
        } catch (const Abort&) {
            refused = true;
        }
        QCOMPARE(refused, operatorCode == kClerk);
        QCOMPARE(csa.text("NMINTCLIENTE"), name);
        window.cdsServPres->cancel();
    }
};

QTEST_MAIN(TestInsertSearches)
#include "tst_insert_searches.moc"
