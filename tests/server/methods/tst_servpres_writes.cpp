/*
 * Tests the SetServPres call, which applies packets of changed, deleted and new CSAs and, as a
 * second argument, of their descriptions. A typical test signs on a client, reads the list of a
 * day, builds a packet from a row it read and sends it, then checks the reply and what the
 * database holds. The reading must come before the change, because the packet carries the values
 * as read and the server refuses it when they are stale. The stored NRVERSAOCSA serves as the
 * witness: 1 means the row was not written since the start, 2 that it was written once.
 */
#include "change_packets.h"
#include "csa/contracts/layouts.h"
#include "csa/serverdb/sql_values.h"
#include "method_fixture.h"

using namespace methodstest;

namespace {

const QString kCompany = QStringLiteral("01");
const QString kFirst = QStringLiteral("00001");
// Compared as a whole, so a change of the server's wording has to be repeated here.
const QString kConflictMessage =
    QStringLiteral("O registro foi alterado por outro usuário. Atualize a lista e tente novamente.");

// The arguments of SetServPres go by position, CSAs first and descriptions second. A test that
// changes only a description sends this packet without rows to hold the first place.
QCborValue noChanges() {
    return QCborValue(csa::ChangePacket::make(csa::layouts::cdsServPres(), {}).bytes());
}

// One stored column of a CSA of HORIZONTE.
QVariant column(const QSqlDatabase& db, const QString& field, const QString& employee, const QDate& day,
                const QString& number = kFirst) {
    // A column name cannot be bound as a parameter, so it is joined into the text, while the three
    // keys are bound. Company and client are not part of the condition: the lookup relies on
    // employee, day and number being enough in the test data.
    return stored(
        db,
        QStringLiteral("SELECT ") + field +
            QStringLiteral(" FROM SERVPREST WHERE CDFUNC = ? AND DTSERVPREST = ? AND NRSERVPREST = ?"),
        {employee, csa::serverdb::dateValue(day), number});
}

// The 8th has one CSA of Ana, not audited, and one of Bruno, audited by AUDITOR2. The fixture's
// clock stands at the 10th, 15:30, so that day counts as today.
const QDate k8th(2026, 12, 8);
const QDate k10th(2026, 12, 10);

// A new CSA of ANA at HORIZONTE today, with every reference the lookups fill.
QVariantMap newCsa() {
    // Some values are not the ones that get stored: the branch 9999, the situation C and the
    // including operator kAuditor become 0001, P and the signed-on operator, as insertNewCsa
    // checks. DTSERVPREST must be a day on which the employee has an agenda with this client.
    return {{QStringLiteral("CDEMPRESA"), kCompany},
            {QStringLiteral("CDFUNC"), kAna},
            {QStringLiteral("NMFUNC"), QStringLiteral("Ana Lima")},
            {QStringLiteral("CDCLIENTE"), kHorizonte},
            {QStringLiteral("NRINSJURCLIE"), QStringLiteral("11222333000181")},
            {QStringLiteral("NMFANTCLIE"), QStringLiteral("Cerâmica Horizonte")},
            {QStringLiteral("IDTPIJURCLIE"), QStringLiteral("J")},
            {QStringLiteral("DTSERVPREST"), at(2026, 12, 10)},
            {QStringLiteral("NRLICENCAUSO"), QStringLiteral("0000000001")},
            {QStringLiteral("NMFANTLUSO"), QStringLiteral("Matriz")},
            {QStringLiteral("CDINTECLIE"), QStringLiteral("02")},
            {QStringLiteral("NMINTCLIENTE"), QStringLiteral("Rita Alves")},
            {QStringLiteral("NRPROPOSKOV"), QStringLiteral("0000000100")},
            {QStringLiteral("NRVERPROPKOV"), QStringLiteral("01")},
            {QStringLiteral("PROPOSTA"), QStringLiteral("0000000100 - 01")},
            {QStringLiteral("CDTIPOSERV"), QStringLiteral("002")},
            {QStringLiteral("NMTIPOSERV"), QStringLiteral("Treinamento")},
            {QStringLiteral("NRSEQAGESERV"), QStringLiteral("002")},
            {QStringLiteral("NRSERVCONT"), QStringLiteral("001")},
            {QStringLiteral("CDFILIAL"), QStringLiteral("9999")},
            {QStringLiteral("CDPROJETO"), QStringLiteral("PRJ1")},
            {QStringLiteral("NRBASELINEPR"), QStringLiteral("002")},
            {QStringLiteral("NMPROJETO"), QStringLiteral("Portal do Cliente")},
            {QStringLiteral("DSREFERENCIA"), QStringLiteral("Portal do Cliente")},
            {QStringLiteral("IDSITSERVPREST"), QStringLiteral("C")},
            {QStringLiteral("CDOPERINCLCSA"), kAuditor}};
}

// Works on its own copy, and a key present in both maps takes the value from changes. A key can be
// emptied this way but not removed, so insertDeadline calls remove itself.
QVariantMap withValues(QVariantMap values, const QVariantMap& changes) {
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

} // namespace

// Every test builds its own server, so the writes of one data row do not reach the next and the
// row counts and versions below can be fixed numbers.
class TestServPresWrites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The server stamps who audited and when, whatever the packet says.
    void auditIsStampedByTheServer_data() { addBackendRows(); }
    void auditIsStampedByTheServer() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto auditor = server.client(kAuditor);
        const Table list = listOf(*auditor, k8th);
        // The packet names another operator and a date in 2020 as the audit stamp. Neither may
        // reach the database; the verdict and the observation must.
        const QCborValue change =
            modifyArgument(list, rowOf(list, kAna),
                           {{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("NC")},
                            {QStringLiteral("DSOBSAUDITCSA"), QStringLiteral("Horário divergente.")},
                            {QStringLiteral("CDOPERAUDITCSA"), QStringLiteral("FORJADO")},
                            {QStringLiteral("DTHRAUDITCSA"), at(2020, 1, 1)}});
        const csa::CallReply reply = auditor->call(QStringLiteral("SetServPres"), {change});
        QVERIFY_OK(reply);
        // A successful write returns no data, so the new state has to be read with another call.
        QVERIFY(reply.result.isNull());

        const Table after = listOf(*auditor, k8th);
        // The row is looked up again in the new table rather than reusing an index from the
        // earlier reading.
        const qsizetype ana = rowOf(after, kAna);
        QCOMPARE(after.text(ana, QStringLiteral("IDRESUAUDITCSA")), QStringLiteral("NC"));
        QCOMPARE(after.text(ana, QStringLiteral("DSOBSAUDITCSA")), QStringLiteral("Horário divergente."));
        QCOMPARE(after.text(ana, QStringLiteral("CDOPERAUDITCSA")), kAuditor);
        QCOMPARE(after.value(ana, QStringLiteral("DTHRAUDITCSA")).toDateTime(), now());
        // The composed text follows the real stamp: the fixture's clock and the signed-on
        // operator, not the values in the packet.
        QCOMPARE(after.text(ana, QStringLiteral("DTAUDITORIA")),
                 QStringLiteral("10/12/2026 15:30 por AUDITOR"));
        // An audit is also a change of the CSA, so the operator who altered it is recorded and the
        // version goes from 1 to 2.
        QCOMPARE(column(server.db(), QStringLiteral("CDOPERALTERCSA"), kAna, k8th).toString(), kAuditor);
        QCOMPARE(column(server.db(), QStringLiteral("NRVERSAOCSA"), kAna, k8th).toInt(), 2);
    }

    // Field names of a change packet compare without regard to case.
    void fieldNamesInAnyCase_data() { addBackendRows(); }
    void fieldNamesInAnyCase() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto auditor = server.client(kAuditor);
        const Table list = listOf(*auditor, k8th);
        // A copy of the layout with only the names in lower case. Values in a row go by position,
        // so the row as read still fits these definitions.
        csa::FieldDefs lowered = list.fields();
        for (csa::FieldDef& field : lowered)
            field.name = field.name.toLower();
        ChangeBuilder change(lowered);
        change.modify(list.rows().at(rowOf(list, kAna)),
                      {{QStringLiteral("idresuauditcsa"), QStringLiteral("CO")},
                       {QStringLiteral("dsobsauditcsa"), QStringLiteral("Conferida.")}});
        QVERIFY_OK(auditor->call(QStringLiteral("SetServPres"), {change.argument()}));
        // The reply alone would not prove much, since a name that matched no field might just be
        // skipped. Reading again shows that both values arrived under their usual names.
        const Table after = listOf(*auditor, k8th);
        QCOMPARE(after.text(rowOf(after, kAna), QStringLiteral("IDRESUAUDITCSA")), QStringLiteral("CO"));
        QCOMPARE(after.text(rowOf(after, kAna), QStringLiteral("DSOBSAUDITCSA")),
                 QStringLiteral("Conferida."));
        QCOMPARE(after.text(rowOf(after, kAna), QStringLiteral("CDOPERAUDITCSA")), kAuditor);
    }

    // Two clients read the same CSA and both change it: the second is refused and the first stays.
    void concurrentChangeIsRefused_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QVariantMap>("first");
        QTest::addColumn<QVariantMap>("second");
        const QVariantMap conforming{{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("CO")}};
        // The observation belongs to this verdict: without one, NC would be refused for another
        // reason, as auditRefusals shows.
        const QVariantMap failing{{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("NC")},
                                  {QStringLiteral("DSOBSAUDITCSA"), QStringLiteral("Sem assinatura.")}};
        const QVariantMap note{{QStringLiteral("DSOBSAUDITCSA"), QStringLiteral("Conferido.")}};
        const QVariantMap reference{{QStringLiteral("DSREFERENCIA"), QStringLiteral("Outra referência")}};
        for (const QString& backend : backendNames()) {
            backendRow(backend, "both give a verdict") << conforming << failing;
            backendRow(backend, "a verdict, then only an observation") << conforming << note;
            backendRow(backend, "a reference, then a verdict") << reference << conforming;
        }
    }
    void concurrentChangeIsRefused() {
        FETCH_BACKEND(backend);
        QFETCH(QVariantMap, first);
        QFETCH(QVariantMap, second);
        ServerFixture server(backend);
        // Both clients sign on as the same operator. With two auditors, the retry at the end would
        // run into the rule that a CSA audited by someone else cannot be audited again.
        const auto one = server.client(kAuditor);
        const auto other = server.client(kAuditor);
        // Both readings must be taken before the first write, so that the second packet starts
        // from values that are out of date by the time it is sent.
        const Table readByOne = listOf(*one, k8th);
        const Table readByOther = listOf(*other, k8th);
        QVERIFY_OK(one->call(QStringLiteral("SetServPres"),
                             {modifyArgument(readByOne, rowOf(readByOne, kAna), first)}));
        const csa::CallReply refused = other->call(
            QStringLiteral("SetServPres"), {modifyArgument(readByOther, rowOf(readByOther, kAna), second)});
        QVERIFY_REFUSED(refused, "conflict");
        QCOMPARE(refused.errorMessage, kConflictMessage);
        // The first change must have survived unaltered, and a version of 2 shows that exactly one
        // write took place.
        for (auto it = first.cbegin(); it != first.cend(); ++it)
            QCOMPARE(column(server.db(), it.key(), kAna, k8th).toString(), it.value().toString());
        QCOMPARE(column(server.db(), QStringLiteral("NRVERSAOCSA"), kAna, k8th).toInt(), 2);
        // After reading again the change goes through.
        const Table fresh = listOf(*other, k8th);
        QVERIFY_OK(
            other->call(QStringLiteral("SetServPres"), {modifyArgument(fresh, rowOf(fresh, kAna), second)}));
    }

    // Each row breaks one rule of auditing, and the message tells which one was applied. Bruno's
    // CSA already has an audit by AUDITOR2; Ana's has none, so the other rows use hers and do not
    // meet that rule.
    void auditRefusals_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<QString>("message");
        const QVariantMap conforming{{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("CO")}};
        for (const QString& backend : backendNames()) {
            backendRow(backend, "operator without AUDP")
                << kPlain << kAna << conforming
                << QStringLiteral("Operador não tem permissão para auditar csa.");
            // The manager may delete CSAs, as deletes shows, but that does not carry over to
            // audits. An observation alone already counts as auditing.
            backendRow(backend, "delete right is not audit right")
                << kManager << kAna << QVariantMap{{QStringLiteral("DSOBSAUDITCSA"), QStringLiteral("Ok")}}
                << QStringLiteral("Operador não tem permissão para auditar csa.");
            backendRow(backend, "another auditor's CSA")
                << kAuditor << kBruno << QVariantMap{{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("NR")}}
                << QStringLiteral("Esta CSA foi auditada por outro operador (AUDITOR2).");
            backendRow(backend, "not conforming without observation")
                << kAuditor << kAna << QVariantMap{{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("NC")}}
                << QStringLiteral("Observação sobre auditoria deve ser informada.");
            // Three spaces count as no observation, so the text has to be trimmed before it is
            // tested for being empty.
            backendRow(backend, "not conforming with a blank observation")
                << kAuditor << kAna
                << QVariantMap{{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("NC")},
                               {QStringLiteral("DSOBSAUDITCSA"), QStringLiteral("   ")}}
                << QStringLiteral("Observação sobre auditoria deve ser informada.");
            backendRow(backend, "unknown verdict")
                << kAuditor << kAna << QVariantMap{{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("XX")}}
                << QStringLiteral("Resultado de auditoria inválido: XX.");
        }
    }
    void auditRefusals() {
        FETCH_BACKEND(backend);
        QFETCH(QString, operatorCode);
        QFETCH(QString, employee);
        QFETCH(QVariantMap, change);
        QFETCH(QString, message);
        ServerFixture server(backend);
        const auto client = server.client(operatorCode);
        const Table list = listOf(*client, k8th);
        const csa::CallReply reply = client->call(QStringLiteral("SetServPres"),
                                                  {modifyArgument(list, rowOf(list, employee), change)});
        QVERIFY_REFUSED(reply, "refused");
        QCOMPARE(reply.errorMessage, message);
        // Still at version 1: a refusal leaves the row untouched.
        QCOMPARE(column(server.db(), QStringLiteral("NRVERSAOCSA"), employee, k8th).toInt(), 1);
    }

    // The stamp records an audit: a change of the verdict or the observation writes it, any other change
    // keeps the stored one, whatever stamp the packet carries.
    void stampFollowsTheAudit_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<QString>("auditor");
        QTest::addColumn<QDateTime>("auditedAt");
        QTest::addColumn<int>("version");
        // A stamp as a client might send it. It must not show up in the database in any row that
        // uses it.
        const QVariantMap forgedStamp{{QStringLiteral("CDOPERAUDITCSA"), kAuditor},
                                      {QStringLiteral("DTHRAUDITCSA"), at(2020, 1, 1)}};
        const QDateTime brunoAudited = at(2026, 12, 9, 10, 20);
        for (const QString& backend : backendNames()) {
            backendRow(backend, "a verdict")
                << kAuditor << kAna << QVariantMap{{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("CO")}}
                << kAuditor << now() << 2;
            // AUDITOR2 changes only the observation on a CSA they had already audited, and the
            // stamp moves from the 9th, 10:20, to the present time.
            backendRow(backend, "an observation")
                << kAuditor2 << kBruno << QVariantMap{{QStringLiteral("DSOBSAUDITCSA"), QStringLiteral("Ok")}}
                << kAuditor2 << now() << 2;
            // Another auditor may change a reference here, because this does not touch the audit.
            // The row is written, hence version 2, but the stamp stays with AUDITOR2.
            backendRow(backend, "a reference of another auditor's CSA, with a stamp")
                << kAuditor << kBruno
                << withValues(forgedStamp, {{QStringLiteral("DSREFERENCIA"), QStringLiteral("Outra")}})
                << kAuditor2 << brunoAudited << 2;
            // Bruno's CSA already has the verdict CO, so sending CO again is no change. With the
            // stamp ignored nothing is left to write: the version stays 1 and the rule about
            // another auditor's CSA is not applied.
            backendRow(backend, "the verdict it had, with a stamp")
                << kAuditor << kBruno
                << withValues(forgedStamp, {{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("CO")}})
                << kAuditor2 << brunoAudited << 1;
            // A stamp by itself is dropped rather than refused, so even an operator without the
            // audit right gets a successful call, and the CSA stays without an audit.
            backendRow(backend, "only a stamp, without the audit right")
                << kPlain << kAna << forgedStamp << QString() << QDateTime() << 1;
        }
    }
    void stampFollowsTheAudit() {
        FETCH_BACKEND(backend);
        QFETCH(QString, operatorCode);
        QFETCH(QString, employee);
        QFETCH(QVariantMap, change);
        QFETCH(QString, auditor);
        QFETCH(QDateTime, auditedAt);
        QFETCH(int, version);
        ServerFixture server(backend);
        const auto client = server.client(operatorCode);
        const Table list = listOf(*client, k8th);
        QVERIFY_OK(client->call(QStringLiteral("SetServPres"),
                                {modifyArgument(list, rowOf(list, employee), change)}));
        QCOMPARE(column(server.db(), QStringLiteral("CDOPERAUDITCSA"), employee, k8th).toString(), auditor);
        const Table after = listOf(*client, k8th);
        // For a CSA without an audit the list gives a null value, which converts to an invalid
        // QDateTime and so equals the QDateTime() of the last data row.
        QCOMPARE(after.value(rowOf(after, employee), QStringLiteral("DTHRAUDITCSA")).toDateTime(), auditedAt);
        QCOMPARE(column(server.db(), QStringLiteral("NRVERSAOCSA"), employee, k8th).toInt(), version);
    }

    // An auditor may audit again what they audited.
    void reauditOwnCsa_data() { addBackendRows(); }
    // The counterpart of the "another auditor's CSA" row in auditRefusals: the same CSA and the
    // same verdict NR, but sent by the operator who made the stored audit.
    void reauditOwnCsa() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto auditor = server.client(kAuditor2);
        const Table list = listOf(*auditor, k8th);
        QVERIFY_OK(
            auditor->call(QStringLiteral("SetServPres"),
                          {modifyArgument(list, rowOf(list, kBruno),
                                          {{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("NR")}})}));
        QCOMPARE(column(server.db(), QStringLiteral("IDRESUAUDITCSA"), kBruno, k8th).toString(),
                 QStringLiteral("NR"));
        QCOMPARE(column(server.db(), QStringLiteral("CDOPERAUDITCSA"), kBruno, k8th).toString(), kAuditor2);
    }

    // Only the audit and the references that the lookups fill may change; names are ignored.
    void fieldsThatCannotChange_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        // The fields cover the key of the CSA, its times and hours, its situation, its proposal
        // and its inclusion stamp. Each value differs from the stored one, because a field sent
        // with its old value would be no change.
        for (const QString& backend : backendNames()) {
            backendRow(backend, "shift time")
                << QStringLiteral("DTHRENTR1TUR") << QVariant(at(2026, 12, 8, 7, 0));
            backendRow(backend, "situation")
                << QStringLiteral("IDSITSERVPREST") << QVariant(QStringLiteral("C"));
            backendRow(backend, "CHT") << QStringLiteral("NRSEQUCHT") << QVariant(QStringLiteral("00012"));
            backendRow(backend, "proposal")
                << QStringLiteral("NRPROPOSKOV") << QVariant(QStringLiteral("0000000101"));
            backendRow(backend, "branch") << QStringLiteral("NRLICENCAUSO") << QVariant(QString());
            backendRow(backend, "employee") << QStringLiteral("CDFUNC") << QVariant(kBruno);
            backendRow(backend, "number")
                << QStringLiteral("NRSERVPREST") << QVariant(QStringLiteral("00002"));
            backendRow(backend, "hours") << QStringLiteral("QTHRAPROFATU") << QVariant(10.0);
            backendRow(backend, "inclusion") << QStringLiteral("CDOPERINCLCSA") << QVariant(kAuditor);
        }
    }
    void fieldsThatCannotChange() {
        FETCH_BACKEND(backend);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        ServerFixture server(backend);
        const auto auditor = server.client(kAuditor);
        const Table list = listOf(*auditor, k8th);
        // The packet also holds a verdict that would be accepted by itself. The version of 1
        // checked below shows that the locked field stops the whole row and that the verdict is
        // not saved without it.
        const csa::CallReply reply = auditor->call(
            QStringLiteral("SetServPres"),
            {modifyArgument(list, rowOf(list, kAna),
                            {{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("CO")}, {field, value}})});
        QVERIFY_REFUSED(reply, "refused");
        // The message names the field that was sent, so each row also checks that the server
        // blames the right one.
        QCOMPARE(reply.errorMessage, QStringLiteral("O campo %1 não pode ser alterado.").arg(field));
        QCOMPARE(column(server.db(), QStringLiteral("NRVERSAOCSA"), kAna, k8th).toInt(), 1);
    }

    // Descriptive fields differ from the locked ones above: changing them is not refused, it just
    // has no effect. PLAIN has no special right, and the call still succeeds.
    void namesAreIgnored_data() { addBackendRows(); }
    void namesAreIgnored() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto client = server.client(kPlain);
        const Table list = listOf(*client, k8th);
        QVERIFY_OK(client->call(QStringLiteral("SetServPres"),
                                {modifyArgument(list, rowOf(list, kAna),
                                                {{QStringLiteral("NMFUNC"), QStringLiteral("Outro Nome")},
                                                 {QStringLiteral("DTINCLUSAO"), QStringLiteral("ontem")}})}));
        // With the names left out the packet contains no change, so there is no write and the
        // version stays at 1.
        QCOMPARE(column(server.db(), QStringLiteral("NRVERSAOCSA"), kAna, k8th).toInt(), 1);
        // The row index from the first list still fits, since the order depends on date, employee
        // and client and none of them changed.
        QCOMPARE(listOf(*client, k8th).text(rowOf(list, kAna), QStringLiteral("NMFUNC")),
                 QStringLiteral("Ana Lima"));
    }

    // References changed after the insertion are checked like the lookups check them.
    void referenceChanges_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<QString>("message");
        const QString ok;
        const QString project = QStringLiteral("Projeto não cadastrado para o cliente informado.");
        const QString baseline = QStringLiteral("Baseline não cadastrada para o projeto informado.");
        const QString type = QStringLiteral("Tipo de serviço não cadastrado.");
        // The CSA of this day already has a CHT, which closes it to every change but an audit.
        const QDate closed(2026, 11, 20);
        for (const QString& backend : backendNames()) {
            backendRow(backend, "representative")
                << kAna << k8th
                << QVariantMap{{QStringLiteral("CDINTECLIE"), QStringLiteral("02")},
                               {QStringLiteral("NMINTCLIENTE"), QStringLiteral("Rita Alves")}}
                << ok;
            backendRow(backend, "unknown representative")
                << kAna << k8th << QVariantMap{{QStringLiteral("CDINTECLIE"), QStringLiteral("09")}}
                << QStringLiteral("Representante do cliente não cadastrado.");
            // With no code, the representative's name is free text and is stored as sent. This
            // makes NMINTCLIENTE different from a name like NMFUNC, which the server ignores.
            backendRow(backend, "representative by name alone")
                << kAna << k8th
                << QVariantMap{{QStringLiteral("CDINTECLIE"), QString()},
                               {QStringLiteral("NMINTCLIENTE"), QStringLiteral("Zé da Portaria")}}
                << ok;
            backendRow(backend, "baseline")
                << kAna << k8th << QVariantMap{{QStringLiteral("NRBASELINEPR"), QStringLiteral("002")}} << ok;
            backendRow(backend, "unknown baseline")
                << kAna << k8th << QVariantMap{{QStringLiteral("NRBASELINEPR"), QStringLiteral("009")}}
                << baseline;
            // The message is the same as for another client's project: to the caller, a project in
            // which the employee has no items does not exist either.
            backendRow(backend, "project without the employee's items")
                << kAna << k8th
                << QVariantMap{{QStringLiteral("CDPROJETO"), QStringLiteral("PRJ2")},
                               {QStringLiteral("NRBASELINEPR"), QStringLiteral("001")}}
                << project;
            backendRow(backend, "another client's project")
                << kAna << k8th
                << QVariantMap{{QStringLiteral("CDPROJETO"), QStringLiteral("PRJ3")},
                               {QStringLiteral("NRBASELINEPR"), QStringLiteral("001")}}
                << project;
            backendRow(backend, "no project")
                << kAna << k8th
                << QVariantMap{{QStringLiteral("CDPROJETO"), QString()},
                               {QStringLiteral("NRBASELINEPR"), QString()},
                               {QStringLiteral("DSREFERENCIA"), QStringLiteral("Visita")}}
                << ok;
            // Only the project is emptied, so the baseline that is already stored would be left
            // without one. The check thus looks at the row as it would be after the change and not
            // only at the fields sent.
            backendRow(backend, "a baseline needs a project")
                << kAna << k8th << QVariantMap{{QStringLiteral("CDPROJETO"), QString()}} << baseline;
            backendRow(backend, "service type of the version")
                << kAna << k8th
                << QVariantMap{{QStringLiteral("CDTIPOSERV"), QStringLiteral("002")},
                               {QStringLiteral("NRSEQAGESERV"), QStringLiteral("002")}}
                << ok;
            // The type goes together with its sequence in the agenda. Type 002 is accepted above
            // with sequence 002, but here the stored sequence remains and the pair does not match.
            backendRow(backend, "service type at another sequence")
                << kAna << k8th << QVariantMap{{QStringLiteral("CDTIPOSERV"), QStringLiteral("002")}} << type;
            backendRow(backend, "reference of a CSA with CHT")
                << kAna << closed << QVariantMap{{QStringLiteral("DSREFERENCIA"), QStringLiteral("Nova")}}
                << QStringLiteral("CSA com CHT gerada: somente a auditoria pode ser alterada.");
        }
    }
    void referenceChanges() {
        FETCH_BACKEND(backend);
        QFETCH(QString, employee);
        QFETCH(QDate, day);
        QFETCH(QVariantMap, change);
        QFETCH(QString, message);
        ServerFixture server(backend);
        // PLAIN is enough for these changes: references need neither the audit right nor the
        // delete right.
        const auto client = server.client(kPlain);
        const Table list = listOf(*client, day);
        const csa::CallReply reply = client->call(QStringLiteral("SetServPres"),
                                                  {modifyArgument(list, rowOf(list, employee), change)});
        // A refused row is finished here. The checks after this block read the new values and hold
        // only for a change that was written.
        if (!message.isEmpty()) {
            QVERIFY_REFUSED(reply, "refused");
            QCOMPARE(reply.errorMessage, message);
            QCOMPARE(column(server.db(), QStringLiteral("NRVERSAOCSA"), employee, day).toInt(), 1);
            return;
        }
        QVERIFY_OK(reply);
        // Reads each changed field straight from the table, including a name such as NMINTCLIENTE.
        // A null column converts to an empty string and so matches the QString() of an emptied
        // field.
        for (auto it = change.cbegin(); it != change.cend(); ++it)
            QCOMPARE(column(server.db(), it.key(), employee, day).toString(), it.value().toString());
        const QString project = column(server.db(), QStringLiteral("CDPROJETO"), employee, day).toString();
        // CDFILIAL is not sent by any row; the server derives it from the project. With a project
        // it is 0001, and emptying the project must empty it too.
        QCOMPARE(column(server.db(), QStringLiteral("CDFILIAL"), employee, day).toString(),
                 project.isEmpty() ? QString() : QStringLiteral("0001"));
        // No audit was given, so none is stamped.
        QVERIFY(column(server.db(), QStringLiteral("CDOPERAUDITCSA"), employee, day).isNull());
    }

    // An empty code stands for success. Otherwise both the code and the message are compared.
    void deletes_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "with ACSA") << kManager << k8th << QString() << QString();
            backendRow(backend, "without ACSA")
                << kAuditor << k8th << QStringLiteral("refused")
                << QStringLiteral("Operador não tem permissão para excluir csa.");
            // The manager has the delete right, so what stops this row is the CHT and not a
            // missing right.
            backendRow(backend, "CSA with CHT")
                << kManager << QDate(2026, 11, 20) << QStringLiteral("refused")
                << QStringLiteral("CSA com CHT gerada não pode ser excluída.");
        }
    }
    void deletes() {
        FETCH_BACKEND(backend);
        QFETCH(QString, operatorCode);
        QFETCH(QDate, day);
        QFETCH(QString, code);
        QFETCH(QString, message);
        ServerFixture server(backend);
        const auto client = server.client(operatorCode);
        const Table list = listOf(*client, day);
        // Counted before the call, so the checks hold for either outcome: one fewer after a
        // deletion, the same number after a refusal.
        const qint64 services = count(server.db(), QStringLiteral("SERVPREST"));
        const csa::CallReply reply =
            client->call(QStringLiteral("SetServPres"), {removeArgument(list, rowOf(list, kAna))});
        if (code.isEmpty()) {
            QVERIFY_OK(reply);
            QCOMPARE(count(server.db(), QStringLiteral("SERVPREST")), services - 1);
            // The rows that depend on the CSA must go with it. The fixture's one description
            // belongs to the deleted CSA, so the table ends up empty, and the same holds for
            // ATIVCSA.
            QCOMPARE(count(server.db(), QStringLiteral("DESCSERVPREST")), 0);
            QCOMPARE(count(server.db(), QStringLiteral("ATIVCSA")), 0);
            return;
        }
        QVERIFY_REFUSED(reply, qPrintable(code));
        QCOMPARE(reply.errorMessage, message);
        QCOMPARE(count(server.db(), QStringLiteral("SERVPREST")), services);
    }

    // A CSA audited by someone else since it was read is not deleted.
    void deleteOfAChangedCsa_data() { addBackendRows(); }
    void deleteOfAChangedCsa() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto manager = server.client(kManager);
        const auto auditor = server.client(kAuditor);
        // The manager's reading has to come before the audit. The delete request then carries the
        // row without a verdict, which no longer agrees with what is stored.
        const Table readByManager = listOf(*manager, k8th);
        const Table readByAuditor = listOf(*auditor, k8th);
        QVERIFY_OK(
            auditor->call(QStringLiteral("SetServPres"),
                          {modifyArgument(readByAuditor, rowOf(readByAuditor, kAna),
                                          {{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("CO")}})}));
        // The manager may delete, and this CSA has no CHT, so nothing but the outdated reading can
        // cause the refusal.
        QVERIFY_REFUSED(manager->call(QStringLiteral("SetServPres"),
                                      {removeArgument(readByManager, rowOf(readByManager, kAna))}),
                        "conflict");
        QCOMPARE(column(server.db(), QStringLiteral("IDRESUAUDITCSA"), kAna, k8th).toString(),
                 QStringLiteral("CO"));
    }

    // One bad row anywhere in the packets and nothing of them is applied.
    void packetIsAllOrNothing_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("badRow");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "delete without the right") << QStringLiteral("delete");
            backendRow(backend, "CSA that is gone") << QStringLiteral("gone");
            backendRow(backend, "bad description") << QStringLiteral("description");
        }
    }
    void packetIsAllOrNothing() {
        FETCH_BACKEND(backend);
        QFETCH(QString, badRow);
        ServerFixture server(backend);
        const auto auditor = server.client(kAuditor);
        const Table list = listOf(*auditor, k8th);
        ChangeBuilder services(list.fields());
        // A correct audit that would be saved if sent alone. The checks at the end look for traces
        // of it.
        services.modify(list.rows().at(rowOf(list, kAna)),
                        {{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("CO")}});
        QCborArray args;
        if (badRow == QLatin1String("delete")) {
            // The auditor has no delete right, as the "without ACSA" row of deletes shows.
            services.remove(list.rows().at(rowOf(list, kBruno)));
        } else if (badRow == QLatin1String("gone")) {
            QVariantList gone = list.rows().at(rowOf(list, kBruno));
            // The number is altered in the values given as read, so the packet asks to change a
            // CSA that does not exist, as if it had been deleted since.
            gone[list.indexOf(QStringLiteral("NRSERVPREST"))] = QStringLiteral("00009");
            services.modify(gone, {{QStringLiteral("DSREFERENCIA"), QStringLiteral("x")}});
        }
        args.append(services.argument());
        if (badRow == QLatin1String("description")) {
            // The description is meant for the CSA of 20 November. That one has a CHT, so its
            // description can no longer be changed.
            ChangeBuilder description(csa::layouts::cdsDescServPres());
            description.insert({{QStringLiteral("CDEMPRESA"), kCompany},
                                {QStringLiteral("CDFUNC"), kAna},
                                {QStringLiteral("CDCLIENTE"), kHorizonte},
                                {QStringLiteral("DTSERVPREST"), at(2026, 11, 20)},
                                {QStringLiteral("DSSERVPREST"), QByteArray("{\\rtf1 x}")}});
            args.append(description.argument());
        }
        // Only the failure is checked here and not its code, since the cases fail for different
        // reasons.
        QVERIFY(!auditor->call(QStringLiteral("SetServPres"), args).ok);
        // The verdict of the first row must be undone: no value, the first version, and still the
        // four CSAs of the fixture.
        QVERIFY(column(server.db(), QStringLiteral("IDRESUAUDITCSA"), kAna, k8th).isNull());
        QCOMPARE(column(server.db(), QStringLiteral("NRVERSAOCSA"), kAna, k8th).toInt(), 1);
        QCOMPARE(count(server.db(), QStringLiteral("SERVPREST")), 4);
    }

    // A new CSA is numbered, stamped and pending; its names and branch come from its references.
    void insertNewCsa_data() { addBackendRows(); }
    void insertNewCsa() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto client = server.client(kPlain);
        ChangeBuilder services(csa::layouts::cdsServPres());
        // The same CSA is inserted twice in one packet. The second must get the next number, so
        // numbering has to take into account the row inserted just before it in the same call.
        services.insert(newCsa()).insert(newCsa());
        QVERIFY_OK(client->call(QStringLiteral("SetServPres"), {services.argument()}));

        const Table list = listOf(*client, k10th);
        QCOMPARE(list.column(QStringLiteral("NRSERVPREST")), (QStringList{kFirst, QStringLiteral("00002")}));
        // The packet asked for situation C and named the auditor as the including operator. Both
        // are overruled: a new CSA is pending and belongs to the operator who signed on.
        QCOMPARE(list.text(0, QStringLiteral("IDSITSERVPREST")), QStringLiteral("P"));
        QCOMPARE(list.text(0, QStringLiteral("CDOPERINCLCSA")), kPlain);
        QCOMPARE(list.value(0, QStringLiteral("DTINCLUSAOCSA")).toDateTime(), now());
        QCOMPARE(list.text(0, QStringLiteral("DTINCLUSAO")), QStringLiteral("10/12/2026 15:30 por PLAIN"));
        // The packet said 9999. The stored branch is the one derived from the project, as in
        // referenceChanges.
        QCOMPARE(list.text(0, QStringLiteral("CDFILIAL")), QStringLiteral("0001"));
        QCOMPARE(list.text(0, QStringLiteral("NMTIPOSERV")), QStringLiteral("Treinamento"));
        QCOMPARE(list.text(0, QStringLiteral("NMINTCLIENTE")), QStringLiteral("Rita Alves"));
        QCOMPARE(list.text(0, QStringLiteral("PROPOSTA")), QStringLiteral("0000000100 - 01"));
        QVERIFY(!list.value(0, QStringLiteral("CDOPERAUDITCSA")).isValid());
        QCOMPARE(column(server.db(), QStringLiteral("NRVERSAOCSA"), kAna, k10th).toInt(), 1);
        // Each of the two CSAs gets its own history entry for the insertion, with P as the new
        // situation. Both have sequence 1, as the sequence starts again for each CSA.
        QCOMPARE(stored(server.db(),
                        QStringLiteral("SELECT COUNT(*) FROM HISTSERVPREST WHERE IDEVENTOHIST = 'I' AND "
                                       "DSNOVOHIST = 'P' AND CDOPERADOR = ? AND NRSEQHIST = 1"),
                        {kPlain})
                     .toInt(),
                 2);
    }

    // Dates more than 7 days back need "ACSA"; the date may not lie in the future.
    void insertDeadline_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("message");
        const QString late = QStringLiteral(
            "A diferença de dias entre a data de serviço e a data de hoje deve ser de, no máximo, 7 dias.");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "nine days back") << kPlain << QDate(2026, 12, 1) << late;
            backendRow(backend, "nine days back with ACSA") << kManager << QDate(2026, 12, 1) << QString();
            backendRow(backend, "two days back") << kPlain << QDate(2026, 12, 8) << QString();
            backendRow(backend, "tomorrow with ACSA")
                << kManager << QDate(2026, 12, 11)
                << QStringLiteral("Data de serviço deve ser menor ou igual à data de hoje.");
        }
    }
    void insertDeadline() {
        FETCH_BACKEND(backend);
        QFETCH(QString, operatorCode);
        QFETCH(QDate, day);
        QFETCH(QString, message);
        ServerFixture server(backend);
        QVariantMap csa = newCsa();
        csa.insert(QStringLiteral("DTSERVPREST"), QDateTime(day, QTime(0, 0), Qt::UTC));
        // The service type and its place in the agenda are taken out, so the rows that expect
        // success also show that a CSA can be inserted without them.
        csa.remove(QStringLiteral("CDTIPOSERV"));
        csa.remove(QStringLiteral("NRSEQAGESERV"));
        csa.remove(QStringLiteral("NRSERVCONT"));
        ChangeBuilder services(csa::layouts::cdsServPres());
        services.insert(csa);
        // The count is compared with its value before the call, so the accepted and the refused
        // rows can use the same figure.
        const qint64 before = count(server.db(), QStringLiteral("SERVPREST"));
        const csa::CallReply reply =
            server.client(operatorCode)->call(QStringLiteral("SetServPres"), {services.argument()});
        if (message.isEmpty()) {
            QVERIFY_OK(reply);
            QCOMPARE(count(server.db(), QStringLiteral("SERVPREST")), before + 1);
        } else {
            QVERIFY_REFUSED(reply, "refused");
            QCOMPARE(reply.errorMessage, message);
            QCOMPARE(count(server.db(), QStringLiteral("SERVPREST")), before);
        }
    }

    // Each row changes one thing in an otherwise valid CSA, so the message can be tied to that
    // change. They are sent by PLAIN, who may insert but neither audit nor delete.
    void insertRefusals_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QString>("message");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "no agenda")
                << QVariantMap{{QStringLiteral("CDFUNC"), kBruno}}
                << QStringLiteral(
                       "Não existe agenda cadastrada para o funcionário na data e cliente informado.");
            // A dismissed employee gets the answer for one who is not registered, although the
            // record exists.
            backendRow(backend, "dismissed employee") << QVariantMap{{QStringLiteral("CDFUNC"), kCarla}}
                                                      << QStringLiteral("Funcionário não cadastrado.");
            backendRow(backend, "unknown client")
                << QVariantMap{{QStringLiteral("CDCLIENTE"), QStringLiteral("99999999")}}
                << QStringLiteral("Cliente não cadastrado.");
            // A missing key field is reported before any lookup: the message asks for employee,
            // client and date, and not for a client that is registered.
            backendRow(backend, "no client")
                << QVariantMap{{QStringLiteral("CDCLIENTE"), QString()}}
                << QStringLiteral("Funcionário, cliente e data do serviço devem ser informados.");
            backendRow(backend, "proposal not in the agenda")
                << QVariantMap{{QStringLiteral("NRPROPOSKOV"), QStringLiteral("0000000999")}}
                << QStringLiteral("Proposta não cadastrada.");
            backendRow(backend, "version not in the agenda")
                << QVariantMap{{QStringLiteral("NRVERPROPKOV"), QStringLiteral("02")}}
                << QStringLiteral("Versão da proposta não cadastrada.");
            backendRow(backend, "unknown branch")
                << QVariantMap{{QStringLiteral("NRLICENCAUSO"), QStringLiteral("0000000009")}}
                << QStringLiteral("Filial (licença de uso) não cadastrada.");
            backendRow(backend, "shift times")
                << QVariantMap{{QStringLiteral("DTHRENTR1TUR"), at(2026, 12, 10, 8, 0)}}
                << QStringLiteral("O campo DTHRENTR1TUR não é informado na inclusão de uma CSA.");
            // 51 characters against a limit of 50. The text is refused and not cut to fit.
            backendRow(backend, "long reference")
                << QVariantMap{{QStringLiteral("DSREFERENCIA"), QString(51, QLatin1Char('x'))}}
                << QStringLiteral("O campo DSREFERENCIA aceita no máximo 50 caracteres.");
            backendRow(backend, "audit without AUDP")
                << QVariantMap{{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("CO")}}
                << QStringLiteral("Operador não tem permissão para auditar csa.");
        }
    }
    void insertRefusals() {
        FETCH_BACKEND(backend);
        QFETCH(QVariantMap, changes);
        QFETCH(QString, message);
        ServerFixture server(backend);
        ChangeBuilder services(csa::layouts::cdsServPres());
        // A valid CSA goes first in the same packet. The count of 4 at the end shows that it was
        // not kept when the second one failed.
        services.insert(newCsa()).insert(withValues(newCsa(), changes));
        const csa::CallReply reply =
            server.client(kPlain)->call(QStringLiteral("SetServPres"), {services.argument()});
        QVERIFY_REFUSED(reply, "refused");
        QCOMPARE(reply.errorMessage, message);
        QCOMPARE(count(server.db(), QStringLiteral("SERVPREST")), 4);
    }

    // The description travels in its own packet, without the CSA's number: it is the number of the CSA
    // the call inserted, or of the only stored CSA with the other keys.
    void descriptions_data() { addBackendRows(); }
    void descriptions() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto client = server.client(kPlain);
        // GetDescServPres has its own key order: client, number, date, company, employee. It is
        // not the order of the table's fields.
        const QCborArray anaKeys{kHorizonte, kFirst, dateArg(2026, 12, 8), kCompany, kAna};
        csa::CallReply read = client->call(QStringLiteral("GetDescServPres"), anaKeys);
        QVERIFY_OK(read);
        // This reading is kept for the whole test. The stale edit further down is built from it
        // again after the text has changed.
        const Table description(read.result);

        // A change, then one made from the same reading, which is stale by then.
        ChangeBuilder edit(description.fields());
        edit.modify(description.rows().at(0),
                    {{QStringLiteral("DSSERVPREST"), QByteArray("{\\rtf1 Novo texto.}")}});
        // The description is the second argument, so an empty CSA packet has to go before it.
        QVERIFY_OK(client->call(QStringLiteral("SetServPres"), {noChanges(), edit.argument()}));
        read = client->call(QStringLiteral("GetDescServPres"), anaKeys);
        QVERIFY_OK(read);
        QCOMPARE(Table(read.result).value(0, QStringLiteral("DSSERVPREST")).toByteArray(),
                 QByteArray("{\\rtf1 Novo texto.}"));
        // Editing only the description still raises the version of its CSA, so a client that read
        // the CSA earlier can tell that something changed.
        QCOMPARE(column(server.db(), QStringLiteral("NRVERSAOCSA"), kAna, k8th).toInt(), 2);
        ChangeBuilder stale(description.fields());
        stale.modify(description.rows().at(0),
                     {{QStringLiteral("DSSERVPREST"), QByteArray("{\\rtf1 Outro.}")}});
        QVERIFY_REFUSED(client->call(QStringLiteral("SetServPres"), {noChanges(), stale.argument()}),
                        "conflict");

        // An emptied description is removed.
        ChangeBuilder empty(description.fields());
        // Built from the second reading, which holds the current text. Built from the first one,
        // the change would be refused as stale, like the edit before it.
        empty.modify(Table(read.result).rows().at(0), {{QStringLiteral("DSSERVPREST"), QByteArray()}});
        QVERIFY_OK(client->call(QStringLiteral("SetServPres"), {noChanges(), empty.argument()}));
        QCOMPARE(count(server.db(), QStringLiteral("DESCSERVPREST")), 0);

        // A new CSA and its description in one call.
        ChangeBuilder services(csa::layouts::cdsServPres());
        // Neither packet has a number: the CSA gets one during the call, and the description must
        // end up with that same number.
        services.insert(newCsa());
        ChangeBuilder text(csa::layouts::cdsDescServPres());
        text.insert({{QStringLiteral("CDEMPRESA"), kCompany},
                     {QStringLiteral("CDFUNC"), kAna},
                     {QStringLiteral("CDCLIENTE"), kHorizonte},
                     {QStringLiteral("DTSERVPREST"), at(2026, 12, 10)},
                     {QStringLiteral("DSSERVPREST"), QByteArray("{\\rtf1 Treinamento.}")}});
        QVERIFY_OK(client->call(QStringLiteral("SetServPres"), {services.argument(), text.argument()}));
        // Ana had no CSA on the 10th, so the one just inserted has the number 00001, and reading
        // by that number finds its text.
        read = client->call(QStringLiteral("GetDescServPres"),
                            {kHorizonte, kFirst, dateArg(2026, 12, 10), kCompany, kAna});
        QVERIFY_OK(read);
        QCOMPARE(Table(read.result).value(0, QStringLiteral("DSSERVPREST")).toByteArray(),
                 QByteArray("{\\rtf1 Treinamento.}"));
    }

    // The description names no number, and the server finds the CSA by the other keys: Ana has one
    // CSA on 20 November. It has a CHT, so adding a text to it is refused.
    void descriptionOfACsaWithCht_data() { addBackendRows(); }
    void descriptionOfACsaWithCht() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        ChangeBuilder text(csa::layouts::cdsDescServPres());
        text.insert({{QStringLiteral("CDEMPRESA"), kCompany},
                     {QStringLiteral("CDFUNC"), kAna},
                     {QStringLiteral("CDCLIENTE"), kHorizonte},
                     {QStringLiteral("DTSERVPREST"), at(2026, 11, 20)},
                     {QStringLiteral("DSSERVPREST"), QByteArray("{\\rtf1 x}")}});
        const csa::CallReply reply =
            server.client(kPlain)->call(QStringLiteral("SetServPres"), {noChanges(), text.argument()});
        QVERIFY_REFUSED(reply, "refused");
        QCOMPARE(reply.errorMessage,
                 QStringLiteral("CSA com CHT gerada: a descrição não pode ser alterada."));
        // The one description is that of the fixture's CSA of 8 December, so nothing was added.
        QCOMPARE(count(server.db(), QStringLiteral("DESCSERVPREST")), 1);
    }
};

// Creates the application object without a GUI and runs the slots of the class; the .moc follows
// because the class is declared in this source.
QTEST_GUILESS_MAIN(TestServPresWrites)
#include "tst_servpres_writes.moc"
