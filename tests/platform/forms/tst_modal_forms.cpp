/*
 * Drives modal dialogs from creation to close and checks which hooks run, how often, and what is
 * left afterwards. A dialog is created through a static variable, then run with exec, which
 * blocks; the clicks and keys are therefore handed to whenModal beforehand and run while the
 * dialog is open. The two dialog classes override the hooks to count or record calls, and the
 * tests compare these records after exec returns. Cleanup releases the shared variable and resets
 * the failure switch between tests.
 */
#include "csa/data/errors.h"
#include "csa/forms/create_form.h"
#include "csa/forms/tfrmdadosgerrel.h"
#include "csa/forms/tfrmrotigeral.h"
#include "csa/lib/prompts.h"
#include "csa/testsupport/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace csa;

namespace {

// A small dialog that records its hooks; its close action and confirm are set per test.
class TestDialog : public TfrmRotiGeral {
public:
    // A QPointer turns null when its dialog is deleted, which is how the tests see that a window
    // has gone.
    static QPointer<TestDialog> current; // the screen's variable for this dialog
    static bool foundInCreate;

    void FormCreate() override {
        // Recorded before the possible throw. It is true only if the variable was assigned before
        // this hook ran, so code in FormCreate can already use it.
        foundInCreate = current == this;
        if (failCreate)
            throw Error(QStringLiteral("Falha na criação."));
        created = true;
    }
    void FormActivate() override { ++activations; }
    void FormClose(CloseAction& action) override {
        // The base handler runs first, so the action chosen by the test has the last word.
        TfrmRotiGeral::FormClose(action);
        ++closes;
        action = closeAction;
    }
    void sbtConfirmaClick() override {
        ++confirms;
        // Closing is left to the base handler; without that call the click is counted and the
        // dialog stays open.
        if (confirmCloses)
            TfrmRotiGeral::sbtConfirmaClick();
    }
    void sbtCancelClick() override {
        ++cancels;
        TfrmRotiGeral::sbtCancelClick();
    }

    // Static because it must be set before the dialog exists: FormCreate runs inside createForm.
    static bool failCreate;
    bool created = false;
    bool confirmCloses = true;
    CloseAction closeAction = CloseAction::Hide;
    int activations = 0;
    int closes = 0;
    int confirms = 0;
    int cancels = 0;
};

QPointer<TestDialog> TestDialog::current;
bool TestDialog::foundInCreate = false;
bool TestDialog::failCreate = false;

class TestReportDialog : public TfrmDadosGerRel {
public:
    // Records the code of the newly selected report, so a test sees both that the hook ran and
    // which entry it saw.
    void cbbReportNamesChange() override { chosen << reportCode(); }
    void sbtVisualizarClick() override { commands << QStringLiteral("preview"); }
    void sbtImprimirClick() override { commands << QStringLiteral("print"); }
    void sbtDesenharClick() override { commands << QStringLiteral("design"); }

    QStringList chosen;
    QStringList commands;
};

} // namespace

class TestModalForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test and each data row. Deleting a null pointer does nothing,
    // so a dialog already released is fine. Pending deferred deletions are delivered before the
    // check for open windows.
    void cleanup() {
        delete TestDialog::current.data();
        TestDialog::failCreate = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(noWindowLeftOpen());
    }

    void creationFindsTheWindowThroughItsVariable() {
        TestDialog* dialog = createForm(TestDialog::current);
        QCOMPARE(TestDialog::current.data(), dialog);
        QVERIFY(TestDialog::foundInCreate);
        QVERIFY(dialog->created);
    }

    void creationErrorIsShownAndTheWindowExists() {
        // Created before the dialog, so that it is in place when the creation error is shown.
        RecordingPrompter prompts;
        TestDialog::failCreate = true;
        TestDialog* dialog = createForm(TestDialog::current);
        // The error stops FormCreate but not the creation: the caller still gets a window, with
        // created left false.
        QVERIFY(dialog);
        QVERIFY(!dialog->created);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Falha na criação.")});
    }

    void closingRunsTheCloseHandlerOnce_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("result");
        // Escape and the title bar count as cancelling, so they are expected to pass through
        // sbtCancelClick just as the button does.
        QTest::addColumn<int>("cancels");
        QTest::newRow("confirm button") << "confirm" << int(QDialog::Accepted) << 0;
        QTest::newRow("cancel button") << "cancel" << int(QDialog::Rejected) << 1;
        QTest::newRow("escape key") << "escape" << int(QDialog::Rejected) << 1;
        QTest::newRow("title bar close") << "close" << int(QDialog::Rejected) << 1;
    }

    void closingRunsTheCloseHandlerOnce() {
        QFETCH(QString, way);
        QFETCH(int, result);
        QFETCH(int, cancels);
        TestDialog* dialog = createForm(TestDialog::current);
        whenModal(this, [way](QWidget* modal) {
            auto* shown = static_cast<TestDialog*>(modal);
            if (way == QLatin1String("confirm"))
                QTest::mouseClick(shown->sbtConfirma, Qt::LeftButton);
            else if (way == QLatin1String("cancel"))
                QTest::mouseClick(shown->sbtCancel, Qt::LeftButton);
            else if (way == QLatin1String("escape"))
                QTest::keyClick(shown, Qt::Key_Escape);
            else
                shown->close();
        });
        QCOMPARE(dialog->exec(), result);
        // However the dialog is closed, the close handler must run once, not once for the button
        // and again for the window.
        QCOMPARE(dialog->closes, 1);
        QCOMPARE(dialog->cancels, cancels);
        QCOMPARE(dialog->activations, 1);
        QVERIFY(!dialog->isVisible());
    }

    // Hidden dialogs keep their contents and are shown again; released ones are gone after the close.
    void closeActionDecidesWhatRemains_data() {
        QTest::addColumn<bool>("free");
        QTest::newRow("hide") << false;
        QTest::newRow("free") << true;
    }

    void closeActionDecidesWhatRemains() {
        QFETCH(bool, free);
        TestDialog* dialog = createForm(TestDialog::current);
        dialog->closeAction = free ? CloseAction::Free : CloseAction::Hide;
        dialog->lblCodTela->setText(QStringLiteral("KOV99999"));
        whenModal(this, [](QWidget* modal) {
            QTest::mouseClick(static_cast<TestDialog*>(modal)->sbtCancel, Qt::LeftButton);
        });
        dialog->exec();
        // A freed dialog is deleted later through a posted event. No event loop runs after exec
        // returns, so the event is delivered here; otherwise the variable would not yet be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(TestDialog::current.isNull(), free);
        // The dialog pointer dangles once the window is freed, so only the hidden case may go on.
        if (free)
            return;
        whenModal(this, [](QWidget* modal) {
            QTest::mouseClick(static_cast<TestDialog*>(modal)->sbtCancel, Qt::LeftButton);
        });
        // The same object runs again: its label text is kept, while the activation and close
        // counts go on from 1 to 2.
        dialog->exec();
        QCOMPARE(dialog->lblCodTela->text(), QStringLiteral("KOV99999"));
        QCOMPARE(dialog->activations, 2);
        QCOMPARE(dialog->closes, 2);
    }

    void confirmThatDoesNotCloseKeepsTheDialogOpen() {
        TestDialog* dialog = createForm(TestDialog::current);
        dialog->confirmCloses = false;
        whenModal(this, [](QWidget* modal) {
            auto* shown = static_cast<TestDialog*>(modal);
            // The click reaches the override, which counts it without calling the base. The dialog
            // must still be visible, so a second click is needed to end exec.
            QTest::mouseClick(shown->sbtConfirma, Qt::LeftButton);
            QVERIFY(shown->isVisible());
            QTest::mouseClick(shown->sbtCancel, Qt::LeftButton);
        });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        QCOMPARE(dialog->confirms, 1);
        // One close in all, the one from the cancel button: the confirm click did not run the
        // close handler.
        QCOMPARE(dialog->closes, 1);
    }

    void reportDialogNamesItsDefinitionFiles() {
        TestReportDialog dialog;
        QCOMPARE(dialog.reportFileName(), QString());
        QCOMPARE(dialog.reportCode(), QString());
        dialog.lblCodRel->setText(QStringLiteral("KOV015"));
        dialog.addReport(QStringLiteral("Ordem de faturamento"), QStringLiteral("01"));
        dialog.addReport(QStringLiteral("Auditoria"), QStringLiteral("06"));
        // The first report added becomes the current one. The name joins the label's code, the
        // report's code and the extension: KOV015 + 01 + .QR2.
        QCOMPARE(dialog.reportFileName(), QStringLiteral("KOV01501.QR2"));
        dialog.cbbReportNames->setCurrentIndex(1);
        QCOMPARE(dialog.reportCode(), QStringLiteral("06"));
        QCOMPARE(dialog.reportFileName(), QStringLiteral("KOV01506.QR2"));
        // The two extra characters are left out of the file name: KOV015XX with report 06 still
        // gives KOV01506.QR2.
        dialog.lblCodRel->setText(QStringLiteral("KOV015XX"));
        QCOMPARE(dialog.reportFileName(), QStringLiteral("KOV01506.QR2"));
        QVERIFY(dialog.chosen.isEmpty()); // chosen in code, not by the user
    }

    void reportDialogCommandsReachTheirHooks() {
        TestReportDialog dialog;
        dialog.addReport(QStringLiteral("Ordem de faturamento"), QStringLiteral("01"));
        dialog.addReport(QStringLiteral("Auditoria"), QStringLiteral("06"));
        whenModal(this, [](QWidget* modal) {
            auto* shown = static_cast<TestReportDialog*>(modal);
            shown->cbbReportNames->setFocus();
            // Moves from the first entry to the second as a user would, so the change hook runs,
            // once, with code 06.
            QTest::keyClick(shown->cbbReportNames, Qt::Key_Down);
            QTest::mouseClick(shown->sbtVisualizar, Qt::LeftButton);
            QTest::mouseClick(shown->sbtImprimir, Qt::LeftButton);
            QTest::mouseClick(shown->sbtDesenhar, Qt::LeftButton);
            // The three commands before it leave the dialog open; this button ends exec, with the
            // rejected result.
            QTest::mouseClick(shown->sbtFechar, Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(dialog.chosen, QStringList{QStringLiteral("06")});
        // The extra parentheses keep the macro from taking the commas in the list as separate
        // arguments. The order of the list also proves the order of the calls.
        QCOMPARE(dialog.commands,
                 (QStringList{QStringLiteral("preview"), QStringLiteral("print"), QStringLiteral("design")}));
    }
};

QTEST_MAIN(TestModalForms)
#include "tst_modal_forms.moc"
