#include "csa/forms/page_control.h"
#include "csa/module/module_state.h"
#include "csa/rtf/rtf.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tdbedit.h"
#include "csa/widgets/tdbrichedit.h"
#include "csa/widgets/tformatpanel.h"
#include "tst_browse_fixture.h"

#include <QTest>

using namespace csa;
using namespace browse;
using State = RecordSet::State;

namespace {

// The description page of CSA 1 on screen, its description read from the server.
void showDescription(Screen& screen, const QVariantMap& values, const QString& text) {
    screen.loadList({csaRow(1, values), csaRow(2)});
    screen.server.setDefault(QStringLiteral("GetDescServPres"),
                             test::ScriptedAnswer::packet(descriptionPacket(text)));
    screen.window().mnuDescricao->trigger();
    QCOMPARE(screen.window().dbrDescServ->toPlainText(), text);
    screen.clear();
}

void typeAtTheEnd(TDBRichEdit* editor, const QString& text) {
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, text);
}

QByteArray storedDescription(TfrmContServAss& window) {
    return window.cdsDescServPres->field(QStringLiteral("DSSERVPREST")).asBytes();
}

} // namespace

class TestBrowseDescription : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    // The description arrives as RTF, takes typing once it is read, and goes back to its field as RTF;
    // typing puts the CSA into edit too, so that both are saved together.
    void descriptionTravelsAsRtf() {
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        QVERIFY(!window.dbrDescServ->isEnabled());
        showDescription(screen, {}, QStringLiteral("Instalação do módulo"));
        QVERIFY(window.dbrDescServ->isEnabled());
        QVERIFY(window.fpnDescServ->isEnabled());
        typeAtTheEnd(window.dbrDescServ, QStringLiteral(" fiscal"));
        QCOMPARE(window.cdsDescServPres->state(), State::Edit);
        QCOMPARE(window.cdsServPres->state(), State::Edit);
        window.cdsDescServPres->post();
        QVERIFY(storedDescription(window).startsWith("{\\rtf"));
        QCOMPARE(rtf::plainText(storedDescription(window)), QStringLiteral("Instalação do módulo fiscal"));
        // The description being edited is not read again when the CSA entered editing.
        QVERIFY(!screen.methods().contains(QStringLiteral("GetDescServPres")));
        QVERIFY(screen.prompts.entries().isEmpty());
        window.cdsServPres->cancel();
    }

    // A CSA that the operator may not edit keeps its description as it is: the keys are dropped
    // silently and neither record set leaves browse.
    void descriptionOfACsaClosedToTheOperator_data() {
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QString>("auditedBy");
        QTest::newRow("operator without the audit permission") << kManager << "";
        QTest::newRow("audited by another operator") << kAuditor << kChief;
    }

    void descriptionOfACsaClosedToTheOperator() {
        QFETCH(QString, operatorCode);
        QFETCH(QString, auditedBy);
        BrowseWindow screen(operatorCode);
        TfrmContServAss& window = screen.window();
        showDescription(screen, {{"CDOPERAUDITCSA", auditedBy}}, QStringLiteral("Treinamento"));
        typeAtTheEnd(window.dbrDescServ, QStringLiteral("xy"));
        QCOMPARE(window.dbrDescServ->toPlainText(), QStringLiteral("Treinamento"));
        QCOMPARE(window.cdsDescServPres->state(), State::Browse);
        QCOMPARE(window.cdsServPres->state(), State::Browse);
        QVERIFY(screen.prompts.entries().isEmpty());
        // The next CSA's description is read as usual.
        window.cdsServPres->next();
        QCOMPARE(screen.methods().count(QStringLiteral("GetDescServPres")), 1);
    }

    // With a CHT generated every key in the description or the reference is dropped and the page is
    // read again, without a message.
    void chtLocksTheDescriptionAndTheReference_data() {
        QTest::addColumn<bool>("reference");
        QTest::addColumn<int>("key");
        QTest::newRow("description, letter") << false << int(Qt::Key_A);
        QTest::newRow("description, space") << false << int(Qt::Key_Space);
        QTest::newRow("description, backspace") << false << int(Qt::Key_Backspace);
        QTest::newRow("reference, letter") << true << int(Qt::Key_A);
        QTest::newRow("reference, backspace") << true << int(Qt::Key_Backspace);
    }

    void chtLocksTheDescriptionAndTheReference() {
        QFETCH(bool, reference);
        QFETCH(int, key);
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        showDescription(screen, {{"NRSEQUCHT", "00012"}, {"DSREFERENCIA", "Pedido 7"}},
                        QStringLiteral("Suporte"));
        QWidget* control = reference ? static_cast<QWidget*>(window.dbeReferencia) : window.dbrDescServ;
        QVERIFY(control->isEnabled());
        control->setFocus();
        QTRY_VERIFY(control->hasFocus());
        QTest::keyClick(control, Qt::Key(key));
        QTest::keyClick(control, Qt::Key(key));
        QCOMPARE(screen.methods(), (QStringList{"GetDescServPres", "GetDescServPres"}));
        QCOMPARE(window.dbrDescServ->toPlainText(), QStringLiteral("Suporte"));
        QCOMPARE(window.dbeReferencia->text(), QStringLiteral("Pedido 7"));
        QCOMPARE(window.cdsDescServPres->state(), State::Browse);
        QCOMPARE(window.cdsServPres->state(), State::Browse);
        QVERIFY(screen.prompts.entries().isEmpty());
    }

    // Without a CHT a key in the reference reads nothing.
    void referenceWithoutChtReadsNothing() {
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        showDescription(screen, {}, QStringLiteral("Suporte"));
        window.dbeReferencia->setFocus();
        QTRY_VERIFY(window.dbeReferencia->hasFocus());
        QTest::keyClick(window.dbeReferencia, Qt::Key_A);
        QVERIFY(screen.methods().isEmpty());
    }

    // A write of the screen itself (boEdita off) into the description does not put the CSA into edit.
    void writesOfTheScreenAreNoEdits() {
        BrowseWindow screen;
        TfrmContServAss& window = screen.window();
        showDescription(screen, {}, QStringLiteral("Suporte"));
        window.cdsDescServPres->edit();
        Cli_kov01500::boEdita = false;
        window.dbrDescServ->setPlainText(QStringLiteral("Texto do sistema"));
        Cli_kov01500::boEdita = true;
        QCOMPARE(window.cdsServPres->state(), State::Browse);
        window.cdsDescServPres->cancel();
    }
};

QTEST_MAIN(TestBrowseDescription)
#include "tst_browse_description.moc"
