/*
 * Builds the TfrmContServAss window and checks the data side of it: record set layouts, a standing
 * filter, query texts and results, the message catalogue, the rich text editor and the columns of
 * three grids. Each test makes its own window, so no test depends on what another left behind. For
 * the query tests, generalTables() fills a GeneralDatabase, run() sets the parameters and opens a
 * query of the window, and column() turns one field of the result into a list, so row order is
 * compared as well as content.
 */
#include "csa/contracts/layouts.h"
#include "csa/data/packet.h"
#include "csa/lib/tadoibquery.h"
#include "csa/net/tnetconnection.h"
#include "csa/rtf/rtf.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/general_database.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tdbrichedit.h"

#include <QTest>
#include <QTextDocument>

using namespace csa;

namespace {

// A small general database: current and dismissed employees of two companies, clients with branches and
// representatives, general activities, and operators with and without the two permissions.
QStringList generalTables() {
    // Several rows are inserted against the order the tests expect, so a result in insertion order
    // would fail: Bruno goes in before Ana, licence 0000000002 before 0000000001, representative
    // 02 before 01. Licence 0000000001 and representative 01 exist under both clients, which shows
    // whether a query also restricts by client. Changing a row here means rechecking the expected
    // lists in both query tests.
    return {
        QStringLiteral(
            "CREATE TABLE FUNCIONARIO (CDFUNC TEXT, CDEMPRESA TEXT, NMFUNC TEXT, DTDESLFUNC TEXT)"),
        QStringLiteral("INSERT INTO FUNCIONARIO VALUES ('0000000002', '01', 'Bruno', NULL)"),
        QStringLiteral("INSERT INTO FUNCIONARIO VALUES ('0000000001', '01', 'Ana', NULL)"),
        QStringLiteral("INSERT INTO FUNCIONARIO VALUES ('0000000003', '01', 'Caio', '2008-01-31T00:00:00')"),
        QStringLiteral("INSERT INTO FUNCIONARIO VALUES ('0000000004', '02', 'Dora', NULL)"),
        QStringLiteral("CREATE TABLE CLIENTE (CDCLIENTE TEXT, NRINSJURCLIE TEXT, IDTPIJURCLIE TEXT, "
                       "NMFANTCLIE TEXT)"),
        QStringLiteral("INSERT INTO CLIENTE VALUES ('C2', '12345678000195', 'J', 'Beta')"),
        QStringLiteral("INSERT INTO CLIENTE VALUES ('C1', '12345678909', 'F', 'Alfa')"),
        QStringLiteral("CREATE TABLE LICENCAUSO (CDCLIENTE TEXT, NRLICENCAUSO TEXT, NMFANTLUSO TEXT)"),
        QStringLiteral("INSERT INTO LICENCAUSO VALUES ('C1', '0000000002', 'Alfa Sul')"),
        QStringLiteral("INSERT INTO LICENCAUSO VALUES ('C1', '0000000001', 'Alfa Norte')"),
        QStringLiteral("INSERT INTO LICENCAUSO VALUES ('C2', '0000000001', 'Beta Centro')"),
        QStringLiteral("CREATE TABLE INTECLIE (CDCLIENTE TEXT, CDINTECLIE TEXT, NMINTECLIE TEXT)"),
        QStringLiteral("INSERT INTO INTECLIE VALUES ('C1', '02', 'Rita')"),
        QStringLiteral("INSERT INTO INTECLIE VALUES ('C1', '01', 'Paulo')"),
        QStringLiteral("INSERT INTO INTECLIE VALUES ('C2', '01', 'Vera')"),
        test::generalActivitiesTable(),
        QStringLiteral("INSERT INTO ATIVGERALCSA VALUES ('0001', 'Almoço', 'A', 'N')"),
        QStringLiteral("INSERT INTO ATIVGERALCSA VALUES ('0002', 'Deslocamento', 'O', 'S')"),
        QStringLiteral("CREATE TABLE GRUPOPER (CDGRUPOPER TEXT, NMGRUPOPER TEXT)"),
        QStringLiteral("INSERT INTO GRUPOPER VALUES ('AUDIT', 'Auditores')"),
        QStringLiteral("INSERT INTO GRUPOPER VALUES ('GEST', 'Gestores')"),
        QStringLiteral("CREATE TABLE OPERGRUPOP (CDOPERADOR TEXT, CDGRUPOPER TEXT)"),
        QStringLiteral("INSERT INTO OPERGRUPOP VALUES ('ANA', 'AUDIT')"),
        QStringLiteral("INSERT INTO OPERGRUPOP VALUES ('BETO', 'GEST')"),
        QStringLiteral("INSERT INTO OPERGRUPOP VALUES ('BETO', 'AUDIT')"),
        QStringLiteral("CREATE TABLE AUTGRUPOP (CDGRUPOPER TEXT, IDAUTGRUPOP TEXT)"),
        QStringLiteral("INSERT INTO AUTGRUPOP VALUES ('AUDIT', 'AUDP')"),
        QStringLiteral("INSERT INTO AUTGRUPOP VALUES ('GEST', 'ACSA')"),
    };
}

// The field's position is looked up once, then the rows are read by number. A null value becomes
// an empty string, so the list keeps one entry per record, and an open set without records gives
// an empty list.
QStringList column(RecordSet& set, const QString& field) {
    QStringList values;
    const int index = set.fieldIndex(field);
    for (int row = 0; row < set.recordCount(); ++row)
        values << set.valueAt(row, index).toString();
    return values;
}

// Any query with text parameters can be run through here; the result is left open for the caller.
// A query without parameters takes an empty list, which skips the loop.
QStringList run(TADOIBQuery& query, const QList<std::pair<QString, QString>>& params, const QString& field) {
    // The same query object is run several times within one test, so the previous result is closed
    // before the new parameter values are set and the query opened again.
    query.Close();
    for (const auto& [name, value] : params)
        query.ParamByName(name).setAsString(value);
    query.Open();
    return column(query, field);
}

} // namespace

// Qt Test calls each private slot as a test. A slot whose name ends in _data fills a table first,
// and the test of the same name then runs once for each row, reading its values with QFETCH.
class TestMainWindowRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test and every data row, when the window local to the test has already been
    // destroyed, so a window still open here fails the test that left it.
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    void recordSetsCarryTheirLayouts() {
        TfrmContServAss window;
        // The list holds the address of each layout, which works because the layouts functions
        // return references. A record set added to the window needs its own pair here to be
        // covered.
        const QList<std::pair<RecordSet*, const FieldDefs*>> sets{
            {window.cdsServPres, &layouts::cdsServPres()},
            {window.cdsDescServPres, &layouts::cdsDescServPres()},
            {window.cdsHorario, &layouts::cdsHorario()},
            {window.cdsDataServ, &layouts::cdsDataServ()},
            {window.cdsProposta, &layouts::cdsProposta()},
            {window.cdsTipoServ, &layouts::cdsTipoServ()},
            {window.cdsPesqProjeto, &layouts::cdsPesqProjeto()},
            {window.cdsVdProjeto, &layouts::cdsVdProjeto()},
            {window.cdsPesqBaseline, &layouts::cdsPesqBaseline()},
            {window.cdsVdBaseline, &layouts::cdsVdBaseline()},
            {window.cdsAtivProj, &layouts::cdsAtivProj()},
            {window.cdsAtivCSA, &layouts::cdsAtivCSA()},
            {window.cdsAtivCSAAux, &layouts::cdsAtivCSAAux()},
            {window.cdsVdAtiv, &layouts::cdsVdAtiv()},
            {window.qryFuncionario, &layouts::qryFuncionario()},
            {window.qryCliente, &layouts::qryCliente()},
            {window.qryLicUso, &layouts::qryLicUso()},
            {window.qryRepClie, &layouts::qryRepClie()},
            {window.qryAtivGer, &layouts::qryAtivGer()}};
        for (const auto& [set, fields] : sets) {
            // Layouts are compared by value, so a difference in the definitions fails even when
            // the number of fields agrees.
            QCOMPARE(set->fields(), *fields);
            // The set must be found in the window's object tree under its own name, and the search
            // must return this very object, not another one of the same name.
            QCOMPARE(window.findChild<RecordSet*>(set->name()), set);
            // Constructing the window must not open a set; none of these tests has a database at
            // this point.
            QVERIFY(!set->isActive());
        }
        QCOMPARE(window.dtsDescServPres->dataSet(), window.cdsDescServPres);
        QCOMPARE(window.netContServAss->serverName(), QStringLiteral("KOV01500.rdmContServAss"));
        QVERIFY(!window.netContServAss->throwException());
    }

    // Only billed activities show, until the filter is switched off for a scan.
    void billedActivitiesFilterStands() {
        TfrmContServAss window;
        RecordSet& aux = *window.cdsAtivCSAAux;
        // The text is compared character by character, including the two spaces after the equals
        // sign.
        QCOMPARE(aux.filter(), QStringLiteral("IDCSAFATURADA =  'S'"));
        QVERIFY(aux.isFiltered());
        QList<QVariantList> rows;
        for (const char* billed : {"S", "N", "S"}) {
            // A row starts as one null value per field, and only the column the filter reads is
            // filled. Looking the index up by name keeps the test valid if the layout's order
            // changes.
            QVariantList row(aux.fieldCount());
            row[aux.fieldIndex(QStringLiteral("IDCSAFATURADA"))] = QString::fromLatin1(billed);
            rows << row;
        }
        // Of the rows S, N, S the filter lets two through, so the count right after loading is 2
        // although the packet holds 3.
        aux.loadPacket(DataPacket::fromRows(aux.fields(), rows));
        QCOMPARE(aux.recordCount(), 2);
        // The packet is not loaded again, so a count of 3 shows that the row with N was hidden and
        // not dropped.
        aux.setFiltered(false);
        QCOMPARE(aux.recordCount(), 3);
    }

    void generalActivitiesQueryText() {
        TfrmContServAss window;
        // The literal ends in a newline, a space and a newline, and chopped(1) removes the last
        // character. The expected text therefore ends in a newline and one space, and that
        // trailing space is part of the comparison.
        QCOMPARE(window.qryAtivGer->sql(),
                 QStringLiteral("SELECT CDATIVGERALCSA, NMATIVGERALCSA, IDATIVGERALCSA, IDATIVCSAFATURA\n"
                                "  FROM ATIVGERALCSA\n \n")
                     .chopped(1));
    }

    void queriesRunOnTheGeneralDatabase() {
        // Declared before the window so that it is destroyed after it: the queries are gone by the
        // time the connection is removed.
        const test::GeneralDatabase db(generalTables());
        TfrmContServAss window;
        // With T in the second parameter and an empty code, the query lists everyone it may show,
        // by name here. Caio, who has a dismissal date, and Dora, of company 02, are left out.
        QCOMPARE(run(*window.qryFuncionario, {{"P_CDFUNC", ""}, {"P_TCDFUNC", "T"}}, "NMFUNC"),
                 (QStringList{"Ana", "Bruno"}));
        // With the T parameter empty, the code selects one employee. The two exclusions must hold
        // here too: code 0000000003 (dismissed) and then 0000000004 (company 02) both give
        // nothing.
        QCOMPARE(run(*window.qryFuncionario, {{"P_CDFUNC", "0000000003"}, {"P_TCDFUNC", ""}}, "NMFUNC"),
                 QStringList());
        QCOMPARE(run(*window.qryFuncionario, {{"P_CDFUNC", "0000000004"}, {"P_TCDFUNC", ""}}, "NMFUNC"),
                 QStringList());
        // The same kind of lookup finds Bruno, so the two empty results before it come from the
        // exclusions and not from a lookup that never matches.
        QCOMPARE(run(*window.qryFuncionario, {{"P_CDFUNC", "0000000002"}, {"P_TCDFUNC", ""}}, "NMFUNC"),
                 QStringList{"Bruno"});
        // Beta comes first although its name sorts after Alfa. This is also the text order of
        // NRINSJURCLIE: both numbers begin with 12345678, and the next character is 0 for Beta and
        // 9 for Alfa.
        QCOMPARE(run(*window.qryCliente, {{"P_NRINSJURCLIE", ""}, {"P_TNRINSJURCLIE", "T"}}, "NMFANTCLIE"),
                 (QStringList{"Beta", "Alfa"}));
        QCOMPARE(run(*window.qryCliente, {{"P_NRINSJURCLIE", "12345678909"}, {"P_TNRINSJURCLIE", ""}},
                     "CDCLIENTE"),
                 QStringList{"C1"});
        QCOMPARE(run(*window.qryLicUso,
                     {{"P_CDCLIENTE", "C1"}, {"P_NRLICENCAUSO", ""}, {"P_TNRLICENCAUSO", "T"}}, "NMFANTLUSO"),
                 (QStringList{"Alfa Norte", "Alfa Sul"}));
        // Both clients have a licence 0000000001, so getting only Beta Centro proves that the
        // client parameter applies together with the licence number; without it Alfa Norte would
        // appear too.
        QCOMPARE(run(*window.qryLicUso,
                     {{"P_CDCLIENTE", "C2"}, {"P_NRLICENCAUSO", "0000000001"}, {"P_TNRLICENCAUSO", ""}},
                     "NMFANTLUSO"),
                 QStringList{"Beta Centro"});
        // Vera has code 01 like Paulo but belongs to C2, so she must not appear in the list for
        // C1.
        QCOMPARE(run(*window.qryRepClie,
                     {{"P_CDINTECLIE", ""}, {"P_TCDINTECLIE", "T"}, {"P_CDCLIENTE", "C1"}}, "NMINTECLIE"),
                 (QStringList{"Paulo", "Rita"}));
        QCOMPARE(run(*window.qryAtivGer, {}, "NMATIVGERALCSA"), (QStringList{"Almoço", "Deslocamento"}));
        // A value that looks like SQL is only ever a value.
        QCOMPARE(run(*window.qryCliente, {{"P_NRINSJURCLIE", "' OR '1' = '1"}, {"P_TNRINSJURCLIE", ""}},
                     "NMFANTCLIE"),
                 QStringList());
    }

    void permissionQueries_data() {
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<bool>("deletes");
        QTest::addColumn<bool>("audits");
        // The expected values follow from the tables: ANA is only in AUDIT, which holds AUDP, so
        // she audits but does not delete. BETO is also in GEST, which holds ACSA, and gets both.
        QTest::newRow("auditor") << "ANA" << false << true;
        QTest::newRow("manager and auditor") << "BETO" << true << true;
        QTest::newRow("no group") << "CAIO" << false << false;
        // ANA exists in the tables, so this row fixes that operator codes are matched with regard
        // to case.
        QTest::newRow("code in another case") << "ana" << false << false;
    }

    void permissionQueries() {
        QFETCH(QString, operatorCode);
        QFETCH(bool, deletes);
        QFETCH(bool, audits);
        const test::GeneralDatabase db(generalTables());
        TfrmContServAss window;
        // Comparing the whole list also rules out a second parameter, which the calls below would
        // leave unset.
        QCOMPARE(window.qryAcesso->paramNames(), QStringList{"P_CDOPERADOR"});
        QCOMPARE(window.qryAuditoria->paramNames(), QStringList{"P_CDOPERADOR"});
        // A permission is granted when the query returns at least one record; the number of
        // records and their content do not matter.
        QCOMPARE(!run(*window.qryAcesso, {{"P_CDOPERADOR", operatorCode}}, "CDOPERADOR").isEmpty(), deletes);
        QCOMPARE(!run(*window.qryAuditoria, {{"P_CDOPERADOR", operatorCode}}, "CDOPERADOR").isEmpty(),
                 audits);
    }

    void catalog_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // Keys are matched exactly as written, and their style varies: mixed case, capitals, lower
        // case, and even a sign as in DtServ<. The texts are what the user reads, so changing a
        // message in the window means changing its row here.
        const QList<std::pair<const char*, const char*>> entries{
            {"DtServ_Inf", "Data de serviço deve ser informada."},
            {"Func_Inf", "Funcionário deve ser informado."},
            {"Func_Not", "Funcionário não cadastrado."},
            {"Func_Inv", "Não existe agenda cadastrada para o funcionário na data informada."},
            {"Clie_Not", "Cliente não cadastrado."},
            {"Clie_Inv", "Não existe agenda cadastrada para o funcionário na data e cliente informado."},
            {"LicUso_Not", "Filial (licença de uso) não cadastrada."},
            {"RepClie_Not", "Representante do cliente não cadastrado."},
            {"Prop_Not", "Proposta não cadastrada."},
            {"Vers_Not", "Versão da proposta não cadastrada."},
            {"TipoServ_Not", "Tipo de serviço não cadastrado."},
            {"Clie_Inf", "Cliente deve ser informado."},
            {"prj_n_cad", "Projeto não cadastrado para o cliente informado."},
            {"base_n_cad", "Baseline não cadastrada para o projeto informado."},
            {"OBS_INF", "Observação sobre auditoria deve ser informada."},
            {"Oper_n", "Operador não tem permissão para excluir csa."},
            {"Excl", "Confirma exclusão?"},
            {"Alt_pend", "Há alterações não gravadas. Deseja descartá-las e fechar a janela?"},
            {"DtServ_Inv", "Não existe agenda cadastrada para a data de serviço informada."},
            {"Prazo_Inv",
             "A diferença de dias entre a data de serviço e a data de hoje deve ser de, no máximo, 7 dias."},
            {"DtServ<", "Data de serviço deve ser menor ou igual à data de hoje."},
            {"nh_ativ_cad", "Operação Bloqueada. Não há atividade cadastrada para essa CSA."},
            {"CSA_CONFIRMA", "CSA confirmada com sucesso."},
            {"CO", "Conforme"},
            {"NC", "Não - Conforme"},
            {"almoco", "Almoço"},
            {"outros", "Outros"},
            {"saida", "Saída eventual"},
            {"sim", "Sim"},
            {"nao", "Não"}};
        for (const auto& [key, text] : entries)
            QTest::newRow(key) << QString::fromUtf8(key) << QString::fromUtf8(text);
    }

    void catalog() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        TfrmContServAss window;
        // Asked before the text is read, so a missing key is reported as such and not as a
        // difference between two texts.
        QVERIFY(window.msgPadrao.contains(key));
        QCOMPARE(window.msgPadrao.Msg(key), text);
    }

    void catalogHoldsNothingElse() {
        TfrmContServAss window;
        // This is the number of entries in catalog_data(). As that test finds each of them, an
        // equal count leaves no room for a further key; a new message needs a row there and a
        // higher number here.
        QCOMPARE(window.msgPadrao.count(), 30);
    }

    // The description editor reads and writes the field's bytes as RTF.
    void descriptionTravelsAsRtf() {
        TfrmContServAss window;
        QTextDocument source;
        source.setPlainText(QStringLiteral("Instalação do módulo\nTreinamento"));
        // The sample has two paragraphs and accented letters, so both line breaks and characters
        // outside ASCII must survive the trip through RTF.
        const QByteArray rtf = rtf::write(source);
        RecordSet& description = *window.cdsDescServPres;
        QVariantList row(description.fieldCount());
        row[description.fieldIndex(QStringLiteral("DSSERVPREST"))] = rtf;
        // Loading the packet is all it takes to fill the editor: it follows the record set, and no
        // call to the editor comes before the check of its text.
        description.loadPacket(DataPacket::fromRows(description.fields(), {row}));
        QCOMPARE(window.dbrDescServ->toPlainText(), QStringLiteral("Instalação do módulo\nTreinamento"));
        // The record is put into edit mode first, because commitText() writes the editor's content
        // back into the field.
        description.edit();
        window.dbrDescServ->commitText();
        // The field is compared as plain text and not byte by byte, so the editor may write
        // different RTF for the same content.
        QCOMPARE(rtf::plainText(description.field(QStringLiteral("DSSERVPREST")).asBytes()),
                 QStringLiteral("Instalação do módulo\nTreinamento"));
    }

    void activityLists_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QStringList>("titles");
        // Fields, widths and titles are parallel lists: entry i of each describes column i, so
        // they must have the same length and follow the order of the grid's columns.
        QTest::newRow("project items")
            << "dbgAtivProj"
            << "cdsAtivProj" << QStringList{"DSITCRONOPRJ", "DTINIITCRPRJ", "DTFINITCRPRJ", "VRPERCONCPRJ"}
            << QList<int>{273, 92, 77, 66}
            << QStringList{"Descrição", "Início Planejada", "Fim Planejado", "%Conclusão"};
        QTest::newRow("general activities") << "dbgAtivGer"
                                            << "qryAtivGer" << QStringList{"NMATIVGERALCSA", "IDATIVGERALCSA"}
                                            << QList<int>{176, 82} << QStringList{"Descrição", "Tipo"};
        // The three middle columns are expected with width 0. They still count as columns and keep
        // their titles, so they need their entries in all the lists.
        QTest::newRow("activities of the CSA")
            << "dbgAtiv"
            << "cdsAtivCSA"
            << QStringList{"DSATIVCSA", "DTHRINIAPROCSA", "DTHRFIMAPROCSA", "VRPERCCONCL", "IDCSAFATURADA"}
            << QList<int>{313, 0, 0, 0, 50}
            << QStringList{"Descrição", "Hr. Início", "Hr. Fim", "% Conclusão", "Faturada"};
    }

    void activityLists() {
        QFETCH(QString, grid);
        QFETCH(QString, source);
        QFETCH(QStringList, fields);
        QFETCH(QList<int>, widths);
        QFETCH(QStringList, titles);
        TfrmContServAss window;
        auto* list = window.findChild<TDBGrid*>(grid);
        // findChild() gives null when no grid has this name, and a failed check ends the test
        // before the pointer is used.
        QVERIFY(list);
        QCOMPARE(list->dataSet()->objectName(), source);
        // Checked before the loop, so that index i is within the grid's columns for every expected
        // field.
        QCOMPARE(list->columns().size(), fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            QCOMPARE(list->columns()[i].fieldName, fields[i]);
            QCOMPARE(list->columns()[i].width, widths[i]);
            // The title is read from the model's header, unlike the name and width, so this also
            // checks that section i of the model belongs to column i.
            QCOMPARE(list->recordSetModel()->headerData(i, Qt::Horizontal).toString(), titles[i]);
        }
        QVERIFY(!list->isEditing());
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    }
};

// Supplies main() with the application object that widgets need before they are created. As the
// class with Q_OBJECT is defined in this source file, its generated moc code has to be included
// after it.
QTEST_MAIN(TestMainWindowRecords)
#include "tst_main_window_records.moc"
