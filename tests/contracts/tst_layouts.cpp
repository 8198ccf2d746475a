/*
 * Pins down the field layouts that csa::layouts hands out, so that a changed name, order, type,
 * size or label shows up as a failing test. A table-driven test takes the layouts one by one,
 * compares the field count with a number written here and applies the naming and size rules to the
 * fields. The other tests look closer at single layouts. They share two lookup helpers and no
 * state, so they can run alone or in another order.
 */
#include "csa/contracts/layouts.h"

#include <QSet>
#include <QTest>
#include <algorithm>

using csa::FieldDef;
using csa::FieldDefs;
using csa::FieldType;

namespace {

QStringList namesOf(const FieldDefs& fields) {
    QStringList names;
    for (const FieldDef& def : fields)
        names.append(def.name);
    return names;
}

// Returns a reference into the given container, so that container has to outlive it. A missing
// name ends the whole test program through qFatal instead of failing one test, which is why
// callers use the result unchecked. With duplicate names the first one wins.
const FieldDef& fieldOf(const FieldDefs& fields, const QString& name) {
    const auto it =
        std::find_if(fields.begin(), fields.end(), [&](const FieldDef& def) { return def.name == name; });
    if (it == fields.end())
        qFatal("no field %s", qPrintable(name));
    return *it;
}

} // namespace

class TestLayouts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyLayout_data();
    void everyLayout();
    void servPresOrderAndShape();
    void servPresVisibleColumns();
    void ativCsaAuxReordersAtivCsa();
    void reportTotalsFitTheirTexts();
};

// Qt Test pairs this with everyLayout by the _data suffix and runs that slot once for each row.
// Adding or removing a field in a listed layout means changing its number here.
void TestLayouts::everyLayout_data() {
    QTest::addColumn<FieldDefs>("fields");
    QTest::addColumn<int>("count");
    QTest::newRow("cdsServPres") << csa::layouts::cdsServPres() << 47;
    QTest::newRow("cdsDescServPres") << csa::layouts::cdsDescServPres() << 5;
    QTest::newRow("cdsHorario") << csa::layouts::cdsHorario() << 9;
    QTest::newRow("cdsDataServ") << csa::layouts::cdsDataServ() << 1;
    QTest::newRow("cdsProposta") << csa::layouts::cdsProposta() << 4;
    QTest::newRow("cdsTipoServ") << csa::layouts::cdsTipoServ() << 4;
    QTest::newRow("qryFuncionario") << csa::layouts::qryFuncionario() << 2;
    QTest::newRow("qryCliente") << csa::layouts::qryCliente() << 4;
    QTest::newRow("qryLicUso") << csa::layouts::qryLicUso() << 2;
    QTest::newRow("qryRepClie") << csa::layouts::qryRepClie() << 2;
    QTest::newRow("cdsPesqProjeto") << csa::layouts::cdsPesqProjeto() << 4;
    QTest::newRow("cdsVdProjeto") << csa::layouts::cdsVdProjeto() << 4;
    QTest::newRow("cdsPesqBaseline") << csa::layouts::cdsPesqBaseline() << 1;
    QTest::newRow("cdsVdBaseline") << csa::layouts::cdsVdBaseline() << 1;
    QTest::newRow("qryAtivGer") << csa::layouts::qryAtivGer() << 4;
    QTest::newRow("cdsAtivProj") << csa::layouts::cdsAtivProj() << 9;
    QTest::newRow("cdsAtivCSA") << csa::layouts::cdsAtivCSA() << 17;
    QTest::newRow("cdsAtivCSAAux") << csa::layouts::cdsAtivCSAAux() << 17;
    QTest::newRow("cdsVdAtiv") << csa::layouts::cdsVdAtiv() << 1;
    QTest::newRow("cdsOrdFatu") << csa::layouts::cdsOrdFatu() << 18;
    QTest::newRow("cdsHrTrab") << csa::layouts::cdsHrTrab() << 19;
    QTest::newRow("cdsAvaliacao") << csa::layouts::cdsAvaliacao() << 19;
    QTest::newRow("cdsRelServPres") << csa::layouts::cdsRelServPres() << 3;
    QTest::newRow("cdsPeriodo") << csa::layouts::cdsPeriodo() << 2;
}

// Names are unique and upper case; only strings carry a size.
void TestLayouts::everyLayout() {
    QFETCH(FieldDefs, fields);
    QFETCH(int, count);
    QCOMPARE(fields.size(), count);
    const QStringList names = namesOf(fields);
    // A set drops duplicates: five names with one repeated give a set of four, and 4 against 5
    // fails.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (const FieldDef& def : fields) {
        QCOMPARE(def.name, def.name.toUpper());
        if (def.type == FieldType::String)
            QVERIFY2(def.size > 0, qPrintable(def.name));
        else
            QVERIFY2(def.size == 0, qPrintable(def.name));
    }
}

void TestLayouts::servPresOrderAndShape() {
    const FieldDefs& fields = csa::layouts::cdsServPres();
    const QStringList expected{
        "DTSERVPREST",    "DTHRENTR1TUR",    "DTHRSAID1TUR", "DTHRENTR2TUR",   "DTHRSAID2TUR",
        "DTHRENTR1FAT",   "DTHRSAID1FAT",    "DTHRENTR2FAT", "DTHRSAID2FAT",   "DTINCLUSAOCSA",
        "CDOPERINCLCSA",  "CDFUNC",          "NMFUNC",       "NRINSJURCLIE",   "NMFANTCLIE",
        "IDTPIJURCLIE",   "DSREFERENCIA",    "NRPROPOSKOV",  "NMPROJETO",      "NRVERPROPKOV",
        "NRLICENCAUSO",   "NMFANTLUSO",      "CDINTECLIE",   "NMINTCLIENTE",   "CDTIPOSERV",
        "NMTIPOSERV",     "CDCLIENTE",       "CDEMPRESA",    "NRSEQAGESERV",   "NRSERVCONT",
        "NRSEQUCHT",      "IDSITSERVPREST",  "CDPROJETO",    "NRBASELINEPR",   "CDFILIAL",
        "PROPOSTA",       "DSREFEPROPOSKOV", "QTHRAPROFATU", "QTHRAPRCOMIS",   "QTHREXTRSERV",
        "NRSERVPREST",    "DTINCLUSAO",      "DTAUDITORIA",  "IDRESUAUDITCSA", "DSOBSAUDITCSA",
        "CDOPERAUDITCSA", "DTHRAUDITCSA"};
    // QCOMPARE leaves the test on a mismatch, so the indexed reads below run only after the 47
    // names have matched.
    QCOMPARE(namesOf(fields), expected);

    // Goes by position: indices 0 to 9 run from DTSERVPREST to DTINCLUSAOCSA.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(fields[i].type, FieldType::DateTime);
    QCOMPARE(fieldOf(fields, "DTHRAUDITCSA").type, FieldType::DateTime);
    for (const char* name : {"QTHRAPROFATU", "QTHRAPRCOMIS", "QTHREXTRSERV"})
        QCOMPARE(fieldOf(fields, name).type, FieldType::Float);
    // Strings without a stated size hold 20 characters.
    QCOMPARE(fieldOf(fields, "NRINSJURCLIE").size, 20);
    QCOMPARE(fieldOf(fields, "NRPROPOSKOV").size, 20);
    QCOMPARE(fieldOf(fields, "DSOBSAUDITCSA").size, 2000);
    QCOMPARE(fieldOf(fields, "CDCLIENTE").size, 21);
    QCOMPARE(fieldOf(fields, "PROPOSTA").size, 23);
    // QString reads a char literal as UTF-8, so the degree sign matches only while the source file
    // is saved in that encoding.
    QCOMPARE(fieldOf(fields, "NRPROPOSKOV").label, QString("N° Proposta"));
    QCOMPARE(fieldOf(fields, "IDRESUAUDITCSA").label, QString("Auditoria"));
    for (const FieldDef& def : fields) {
        QVERIFY(def.displayFormat.isEmpty());
        QVERIFY(!def.readOnly);
    }
}

// Filters the 47 fields down to the visible ones in layout order and compares their captions, so
// hiding a column and moving it both change the result.
void TestLayouts::servPresVisibleColumns() {
    QStringList visible;
    for (const FieldDef& def : csa::layouts::cdsServPres()) {
        if (def.visible)
            visible.append(def.displayLabel());
    }
    const QStringList expected{"Data",       "Funcionário", "Empresa",
                               "Referência", "Projeto",     "Versão Proposta",
                               "Serviço",    "N° Proposta", "Referência da Proposta"};
    QCOMPARE(visible, expected);
}

// Looks up each auxiliary field by name in the shown layout and compares the two definitions.
// everyLayout holds both layouts to 17 unique names, so a full match makes one a reordering of the
// other.
void TestLayouts::ativCsaAuxReordersAtivCsa() {
    const FieldDefs& shown = csa::layouts::cdsAtivCSA();
    const FieldDefs& aux = csa::layouts::cdsAtivCSAAux();
    for (const FieldDef& def : aux)
        QCOMPARE(def, fieldOf(shown, def.name));
    const QStringList auxNames = namesOf(aux);
    QCOMPARE(auxNames.indexOf("NRSERVPREST"), 7);
    QCOMPARE(auxNames.indexOf("DTSERVPREST"), 8);
    QCOMPARE(fieldOf(shown, "VRPERCCONCL").displayFormat, QString("##0.00%"));
}

void TestLayouts::reportTotalsFitTheirTexts() {
    const FieldDef& served = fieldOf(csa::layouts::cdsOrdFatu(), "TOTDIATUR");
    QCOMPARE(served.type, FieldType::String);
    QCOMPARE(served.size, 5);
    // The sizes of TOTDIA and TOTDIAFAT also settle their type, since everyLayout allows a nonzero
    // size for strings alone.
    QCOMPARE(fieldOf(csa::layouts::cdsOrdFatu(), "TOTDIA").size, 21);
    QCOMPARE(fieldOf(csa::layouts::cdsHrTrab(), "TOTDIAFAT").size, 10);
    QCOMPARE(fieldOf(csa::layouts::cdsOrdFatu(), "DSSERVPREST").type, FieldType::Blob);
    // The opposite of cdsServPres, where a read-only field fails the test.
    for (const FieldDef& def : csa::layouts::cdsPeriodo())
        QVERIFY(def.readOnly);
}

// The layouts are plain data, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestLayouts)
#include "tst_layouts.moc"
