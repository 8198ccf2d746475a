/*
 * Drives the project, baseline and reference boxes of the data page while a CSA is being inserted,
 * with a scripted server behind them. Each test builds its own NewCsa, enters as much of the
 * record as it needs, and then leaves a box or presses a search button. A scripted answer must be
 * queued before the action that asks for it, and clear() must come before calls or prompts are
 * counted, because the date, employee and client boxes make calls of their own. Outcomes are read
 * from the record's fields, the recorded calls and prompts, the busy indicator, and the boxes'
 * colour or focus.
 */
#include "csa/contracts/layouts.h"
#include "csa/forms/box_color.h"
#include "csa/forms/page_control.h"
#include "csa/lib/guard.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tbtnpesquisa.h"
#include "csa/widgets/tdbedit.h"
#include "tst_insert_fixture.h"

#include <QTest>
#include <QToolButton>

using namespace csa;
using namespace insertion;
using test::packetOf;

namespace {

// With 17 characters this name is shorter than the 50 kept for the reference, so rows using it
// expect name and reference to be equal.
const QString kPortal = QStringLiteral("Portal do Cliente");

// The answer to the project search, with rows in the order given, so a pick by row number finds
// the pair at that index. The rows carry CDFILIAL "0001" while checkedProject() carries "0002",
// which lets a test tell which answer filled the record.
DataPacket projects(const QList<std::pair<QString, QString>>& codesAndNames) {
    QList<QVariantMap> rows;
    for (const auto& [code, name] : codesAndNames)
        rows << QVariantMap{
            {"CDGRUPOPROJ", "GP1"}, {"CDFILIAL", "0001"}, {"CDPROJETO", code}, {"NMPROJETO", name}};
    return packetOf(layouts::cdsPesqProjeto(), rows);
}

// Serves the baseline search, the check of a typed baseline and the second packet of the project
// check; an empty list gives a packet without rows, which stands for "not found".
DataPacket baselines(const QStringList& numbers) {
    QList<QVariantMap> rows;
    for (const QString& number : numbers)
        rows << QVariantMap{{"NRBASELINEPR", number}};
    return packetOf(layouts::cdsPesqBaseline(), rows);
}

// The project check's answer: the project (none when `name` is empty) and its baselines.
QList<DataPacket> checkedProject(const QString& code, const QString& name, const QStringList& numbers) {
    QList<QVariantMap> found;
    if (!name.isEmpty())
        found << QVariantMap{
            {"CDFILIAL", "0002"}, {"CDPROJETO", code}, {"NMPROJETO", name}, {"CDGRUPOPROJ", "GP1"}};
    // The project packet comes first and the baselines second. The baselines are sent even when no
    // project was found, so a test can show that they are not used then.
    return {packetOf(layouts::cdsVdProjeto(), found), baselines(numbers)};
}

// Turns call arguments into text so that they compare with a plain string list; a null argument
// and an empty string therefore count as equal.
QStringList texts(const QVariantList& args) {
    QStringList values;
    for (const QVariant& arg : args)
        values << arg.toString();
    return values;
}

} // namespace

class TestInsertProjects : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test row, failed ones included, so a dialog left open is blamed on the row
    // that left it. The row's own NewCsa is already destroyed by then.
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    // Leaving the client box reads the client's projects for the employee: the project and baseline
    // boxes are highlighted while there is one. A failed read leaves the colours.
    void clientsProjectsHighlightTheBoxes() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        // Queued before the client is entered, since leaving that box is what triggers the read.
        csa.server.answer(QStringLiteral("GetPesqProjeto"), projects({{"PRJ1", kPortal}}));
        csa.enterUpToClient();
        // The arguments are the client code found by the client check, not the registration number
        // typed, and the padded employee code.
        QCOMPARE(texts(csa.server.callsTo(QStringLiteral("GetPesqProjeto")).last().args),
                 (QStringList{"C1", "0000000123"}));
        QCOMPARE(boxColor(window.dbeCdProjeto), requiredEntryColor());
        QCOMPARE(boxColor(window.dbeCdBaseLine), requiredEntryColor());

        csa.server.fail(QStringLiteral("GetPesqProjeto"), QStringLiteral("Servidor indisponível."));
        // Entering the same number again runs the exit a second time, now against the failure.
        csa.typeAndLeave(window.dbeCdCliente, QStringLiteral("12345678000195"));
        QCOMPARE(csa.prompts.texts(PromptKind::Error), QStringList{"Servidor indisponível."});
        QVERIFY(!BusyIndicator::isOn());
        QCOMPARE(boxColor(window.dbeCdProjeto), requiredEntryColor());

        // Nothing is queued for this third exit: the colours return to normal, so neither the
        // failure nor the first list outlives its own call.
        csa.typeAndLeave(window.dbeCdCliente, QStringLiteral("12345678000195"));
        QCOMPARE(boxColor(window.dbeCdProjeto), normalWindowColor());
        QCOMPARE(boxColor(window.dbeCdBaseLine), normalWindowColor());
    }

    // The project search needs a client; its pick shows the project's name, nothing more.
    void projectSearch() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        // Stops before the client, so the search below starts with an empty client box.
        csa.enterDateAndEmployee();
        csa.clear();
        QCOMPARE(csa.search(window.btpProjeto, 0), QStringList());
        QCOMPARE(csa.prompts.texts(PromptKind::Error), QStringList{"Cliente deve ser informado."});
        QVERIFY(window.dbeCdCliente->hasFocus());
        QVERIFY(csa.methods().isEmpty());
        // The missing client is noticed after the indicator went on, so the refusal also has to
        // switch it off again.
        QCOMPARE(csa.busy.onCount(), 1);
        QVERIFY(!BusyIndicator::isOn());

        csa.typeAndLeave(window.dbeCdCliente, QStringLiteral("12345678000195"));
        csa.clear();
        csa.server.answer(QStringLiteral("GetPesqProjeto"),
                          projects({{"PRJ1", kPortal}, {"PRJ2", "Migração"}}));
        // Row 1 is the second row, PRJ2; picking a row other than the first shows that the
        // selection is honoured.
        QCOMPARE(csa.search(window.btpProjeto, 1), (QStringList{"PRJ1", "PRJ2"}));
        // Picking from the list does not call GetVdProjeto, which is why reference and baseline
        // stay empty below, unlike after leaving the project box.
        QCOMPARE(csa.methods(), QStringList{"GetPesqProjeto"});
        QCOMPARE(texts(csa.server.lastCall().args), (QStringList{"C1", "0000000123"}));
        QCOMPARE(csa.text("CDFILIAL"), QStringLiteral("0001"));
        QCOMPARE(csa.text("CDPROJETO"), QStringLiteral("PRJ2"));
        QCOMPARE(csa.text("NMPROJETO"), QStringLiteral("Migração"));
        QCOMPARE(csa.text("DSREFERENCIA"), QString());
        QCOMPARE(csa.text("NRBASELINEPR"), QString());
    }

    // The reference is typed only for a CSA without project: a project code empties baseline and
    // reference and closes the reference box, an emptied project code opens it again.
    void projectCodeDecidesTheReferenceBox() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        // Goes to another page and back with no project entered: the reference box must be open on
        // return, which is the starting point for the rest.
        csa.clickPage(window.tshDescricao);
        csa.clickPage(window.tshFormulario);
        QVERIFY(window.dbeReferencia->isEnabled());
        // Baseline and reference are filled before the project is typed, so that its change rule
        // has something to empty.
        csa.write(QStringLiteral("NRBASELINEPR"), QStringLiteral("001"));
        csa.write(QStringLiteral("DSREFERENCIA"), QStringLiteral("Visita mensal"));
        // A single character is typed and the box is not left: the rule runs on the change itself,
        // not on the exit check.
        csa.type(window.dbeCdProjeto, QStringLiteral("P"));
        QVERIFY(!window.dbeReferencia->isEnabled());
        QCOMPARE(csa.text("NRBASELINEPR"), QString());
        QCOMPARE(csa.text("DSREFERENCIA"), QString());
        QTest::keyClick(window.dbeCdProjeto, Qt::Key_Backspace);
        QVERIFY(window.dbeReferencia->isEnabled());
        QVERIFY(!window.dbeReferencia->isReadOnly());
    }

    // Leaving the project box checks the project for client and employee: its name, its reference (the
    // first 50 characters of the name) and, when it has exactly one, its baseline.
    void projectCheck_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("baseline");
        QTest::addColumn<QString>("reference");
        QTest::newRow("single baseline") << kPortal << QStringList{"003"} << "003" << kPortal;
        QTest::newRow("several baselines") << kPortal << QStringList{"001", "002"} << "" << kPortal;
        QTest::newRow("no baseline") << kPortal << QStringList() << "" << kPortal;
        const QString sixty = QStringLiteral("Implantação do sistema de gestão integrada da unidade fabril");
        // Guards the test data: cutting 60 characters to 50 drops the last ten, so the expected
        // reference ends in "unid". A shorter name could make this row pass without any cut.
        QCOMPARE(sixty.size(), 60);
        QTest::newRow("sixty-character name") << sixty << QStringList{"001"} << "001" << sixty.left(50);
    }

    void projectCheck() {
        QFETCH(QString, name);
        QFETCH(QStringList, numbers);
        QFETCH(QString, baseline);
        QFETCH(QString, reference);
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.enterUpToClient();
        csa.clear();
        csa.server.answer(QStringLiteral("GetVdProjeto"),
                          checkedProject(QStringLiteral("PRJ1"), name, numbers));
        // The project is typed in full, then the box is left, which sends one GetVdProjeto with
        // project, client and employee in that order.
        csa.typeAndLeave(window.dbeCdProjeto, QStringLiteral("PRJ1"));
        QCOMPARE(csa.methods(), QStringList{"GetVdProjeto"});
        QCOMPARE(texts(csa.server.lastCall().args), (QStringList{"PRJ1", "C1", "0000000123"}));
        QVERIFY(csa.prompts.entries().isEmpty());
        // "0002" comes from the server's project row, so the check fills the branch as well as the
        // name.
        QCOMPARE(csa.text("CDFILIAL"), QStringLiteral("0002"));
        QCOMPARE(csa.text("NMPROJETO"), name);
        QCOMPARE(csa.text("DSREFERENCIA"), reference);
        QCOMPARE(csa.text("NRBASELINEPR"), baseline);
        // The baselines of the answer are kept in cdsPesqBaseline whatever their number; just the
        // copy into the record depends on there being exactly one.
        QCOMPARE(window.cdsPesqBaseline->recordCount(), int(numbers.size()));
        QVERIFY(!BusyIndicator::isOn());
    }

    void unknownProjectFails_data() {
        QTest::addColumn<bool>("serverFails");
        QTest::addColumn<QString>("message");
        QTest::newRow("not the client's") << false << "Projeto não cadastrado para o cliente informado.";
        QTest::newRow("server failure") << true << "Servidor indisponível.";
    }

    void unknownProjectFails() {
        QFETCH(bool, serverFails);
        QFETCH(QString, message);
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.enterUpToClient();
        // Both rows must end alike: an answer without a project and a failed call differ in the
        // message alone.
        if (serverFails)
            csa.server.fail(QStringLiteral("GetVdProjeto"), message);
        else
            csa.server.answer(QStringLiteral("GetVdProjeto"), checkedProject(QStringLiteral("PRJ9"), {}, {}));
        csa.type(window.dbeCdProjeto, QStringLiteral("PRJ9"));
        // The box is left by clicking another page, so a failed check also has to bring the form
        // page back before the focus can return to the box.
        csa.clickPage(window.tshDescricao);
        QCOMPARE(csa.prompts.texts(PromptKind::Error), QStringList{message});
        QCOMPARE(window.pgcPadrao->activePage(), window.tshFormulario);
        QVERIFY(window.dbeCdProjeto->hasFocus());
        QVERIFY(!BusyIndicator::isOn());
        // The rejected code stays in the record for the user to correct, with no name beside it.
        QCOMPARE(csa.text("CDPROJETO"), QStringLiteral("PRJ9"));
        QCOMPARE(csa.text("NMPROJETO"), QString());
    }

    // The baseline search checks the project again, then lists the baselines of the project found (none
    // found: of the empty project).
    void baselineSearchInTwoCalls_data() {
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("listed");
        QTest::newRow("project found") << kPortal << "PRJ1";
        QTest::newRow("project not found") << ""
                                           << "";
    }

    void baselineSearchInTwoCalls() {
        QFETCH(QString, found);
        QFETCH(QString, listed);
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.enterUpToClient();
        // Written rather than typed, so no exit check of the project runs before the search and
        // both calls counted below belong to the search.
        csa.write(QStringLiteral("CDPROJETO"), QStringLiteral("PRJ1"));
        csa.clear();
        // The check answers with baseline "009", but the list must show "001" and "002": the
        // second call replaces what the first one brought.
        csa.server.answer(QStringLiteral("GetVdProjeto"),
                          checkedProject(QStringLiteral("PRJ1"), found, {"009"}));
        csa.server.answer(QStringLiteral("GetPesqBaseline"), baselines({"001", "002"}));
        QCOMPARE(csa.search(window.btpBaseLine, 1), (QStringList{"001", "002"}));
        QCOMPARE(csa.methods(), (QStringList{"GetVdProjeto", "GetPesqBaseline"}));
        QCOMPARE(texts(csa.server.callsTo(QStringLiteral("GetVdProjeto")).first().args),
                 (QStringList{"PRJ1", "C1", "0000000123"}));
        // When the project is not found the argument is empty although the record still holds
        // PRJ1, so it comes from the check's answer and not from the record.
        QCOMPARE(texts(csa.server.lastCall().args), QStringList{listed});
        // Two server calls run under one busy period; the indicator does not flicker off between
        // them.
        QCOMPARE(csa.busy.onCount(), 1);
        QCOMPARE(csa.text("NRBASELINEPR"), QStringLiteral("002"));
        // The project's baselines of the search stay what the list showed.
        QCOMPARE(window.cdsPesqBaseline->recordCount(), 2);
    }

    // A typed baseline is padded to three characters and checked against the project of the last project
    // check or baseline search, not the record's project code.
    void baselineCheck_data() {
        QTest::addColumn<bool>("projectChecked");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("after the project check") << true << true << "PRJ1" << QStringList();
        QTest::newRow("unknown baseline")
            << true << false << "PRJ1" << QStringList{"Baseline não cadastrada para o projeto informado."};
        QTest::newRow("no project check in this window")
            << false << false << "" << QStringList{"Baseline não cadastrada para o projeto informado."};
    }

    void baselineCheck() {
        QFETCH(bool, projectChecked);
        QFETCH(bool, exists);
        QFETCH(QString, project);
        QFETCH(QStringList, errors);
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        csa.enterUpToClient();
        // The third data row skips this step, so no project is known and the baseline check sends
        // an empty project code.
        if (projectChecked) {
            csa.server.answer(QStringLiteral("GetVdProjeto"),
                              checkedProject(QStringLiteral("PRJ1"), kPortal, {}));
            csa.typeAndLeave(window.dbeCdProjeto, QStringLiteral("PRJ1"));
        }
        // The record names another project than the one checked.
        csa.write(QStringLiteral("CDPROJETO"), QStringLiteral("PRJ2"));
        csa.clear();
        csa.server.answer(QStringLiteral("GetVdBaseline"),
                          baselines(exists ? QStringList{"007"} : QStringList()));
        csa.typeAndLeave(window.dbeCdBaseLine, QStringLiteral("7"));
        QCOMPARE(csa.methods(), QStringList{"GetVdBaseline"});
        // PRJ1, the project checked, is sent although the record says PRJ2; the typed "7" has
        // become "007".
        QCOMPARE(texts(csa.server.lastCall().args), (QStringList{project, "007"}));
        QCOMPARE(csa.text("NRBASELINEPR"), QStringLiteral("007"));
        QCOMPARE(csa.prompts.texts(PromptKind::Error), errors);
        QCOMPARE(window.dbeCdBaseLine->hasFocus(), !errors.isEmpty());
    }

    // Project and baseline of a CSA that is only browsed are not checked.
    void browsedCsaChecksNoProject() {
        NewCsa csa;
        TfrmContServAss& window = csa.window();
        // Cancelling ends the insertion, so the row loaded next is merely browsed.
        window.sbtCancelar->click();
        csa.loadList({browse::csaRow(1, {{"CDPROJETO", "PRJ1"}, {"NRBASELINEPR", "1"}})});
        // The exits are called directly, with a project and an unpadded baseline in the row, so a
        // check that wrongly ran would show up as a server call.
        guard([&] {
            window.dbeCdProjetoExit();
            window.dbeCdBaseLineExit();
        });
        QVERIFY(csa.methods().isEmpty());
    }
};

QTEST_MAIN(TestInsertProjects)
#include "tst_insert_projects.moc"
