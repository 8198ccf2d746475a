// A test whose check fails inside a driven dialog: run by tst_modal_driver, it must end, failed.
#include "csa/testsupport/modal.h"

#include <QDialog>
#include <QTest>

class FailingDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failsInsideTheDialog() {
        QDialog dialog;
        whenModal(this, [](QWidget* modal) { QCOMPARE(modal->windowTitle(), QStringLiteral("another")); });
        dialog.setWindowTitle(QStringLiteral("driven"));
        dialog.exec();
    }
    void failsWhenNoDialogOpens() {
        whenModal(
            this, [](QWidget*) {}, 2);
        QTest::qWait(200);
    }
};

QTEST_MAIN(FailingDialogTest)
#include "failing_dialog_test.moc"
