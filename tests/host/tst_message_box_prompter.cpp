#include "csa/host/message_box_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using csa::Answer;
using csa::Buttons;
using csa::host::MessageBoxPrompter;

namespace {

// What the message box looked like when it came up.
struct Seen {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
};

// Waits for the message box, notes what it shows and answers it by clicking `button` (an object name) or,
// for "escape" and "enter", with that key.
void answerNextBox(Seen& seen, const QString& button) {
    QTimer::singleShot(0, [&seen, button] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        for (QAbstractButton* each : box->buttons())
            seen.buttons << each->text();
        seen.buttons.sort();
        if (button == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (button == QLatin1String("enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->findChild<QAbstractButton*>(button)->click();
    });
}

} // namespace

class TestMessageBoxPrompter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
    }

    void installsItselfWhileItLives() {
        csa::Prompter* before = &csa::prompter();
        {
            const MessageBoxPrompter boxes;
            QCOMPARE(&csa::prompter(), &boxes);
        }
        QCOMPARE(&csa::prompter(), before);
    }

    void everyPromptIsAMessageBox_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttonTexts");
        QTest::addColumn<int>("answer");
        const QStringList ok{QStringLiteral("OK")};
        const QStringList yesNo{QStringLiteral("Não"), QStringLiteral("Sim")};
        const QStringList okCancel{QStringLiteral("Cancelar"), QStringLiteral("OK")};
        QTest::newRow("error") << "error" << 0 << "btnOk" << int(QMessageBox::Critical) << "Erro" << ok
                               << int(Answer::Ok);
        QTest::newRow("information") << "information" << 0 << "btnOk" << int(QMessageBox::Information)
                                     << "Informação" << ok << int(Answer::Ok);
        QTest::newRow("warning") << "warning" << 0 << "btnOk" << int(QMessageBox::Warning) << "Aviso" << ok
                                 << int(Answer::Ok);
        QTest::newRow("question yes")
            << "question" << int(Buttons::YesNo) << "btnSim" << int(QMessageBox::Question) << "Confirmação"
            << yesNo << int(Answer::Yes);
        QTest::newRow("question no") << "question" << int(Buttons::YesNo) << "btnNao"
                                     << int(QMessageBox::Question) << "Confirmação" << yesNo
                                     << int(Answer::No);
        QTest::newRow("question escape is no")
            << "question" << int(Buttons::YesNo) << "escape" << int(QMessageBox::Question) << "Confirmação"
            << yesNo << int(Answer::No);
        QTest::newRow("question enter is yes")
            << "question" << int(Buttons::YesNo) << "enter" << int(QMessageBox::Question) << "Confirmação"
            << yesNo << int(Answer::Yes);
        QTest::newRow("cautious question enter is no")
            << "question" << int(Buttons::YesNoDefaultNo) << "enter" << int(QMessageBox::Question)
            << "Confirmação" << yesNo << int(Answer::No);
        QTest::newRow("cautious question yes")
            << "question" << int(Buttons::YesNoDefaultNo) << "btnSim" << int(QMessageBox::Question)
            << "Confirmação" << yesNo << int(Answer::Yes);
        QTest::newRow("question ok") << "question" << int(Buttons::OkCancel) << "btnOk"
                                     << int(QMessageBox::Question) << "Confirmação" << okCancel
                                     << int(Answer::Ok);
        QTest::newRow("question escape is cancel")
            << "question" << int(Buttons::OkCancel) << "escape" << int(QMessageBox::Question) << "Confirmação"
            << okCancel << int(Answer::Cancel);
        QTest::newRow("question with one button")
            << "question" << int(Buttons::Ok) << "btnOk" << int(QMessageBox::Question) << "Confirmação" << ok
            << int(Answer::Ok);
    }

    void everyPromptIsAMessageBox() {
        QFETCH(QString, kind);
        QFETCH(int, buttons);
        QFETCH(QString, click);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QStringList, buttonTexts);
        QFETCH(int, answer);
        MessageBoxPrompter boxes;
        // Outside text is shown as it is, never as markup.
        const QString text = QStringLiteral("Cliente <b>inválido</b> & inexistente.");
        Seen seen;
        answerNextBox(seen, click);
        Answer given = Answer::Ok;
        if (kind == QLatin1String("error"))
            boxes.error(text);
        else if (kind == QLatin1String("information"))
            boxes.information(text);
        else if (kind == QLatin1String("warning"))
            boxes.warning(text);
        else
            given = boxes.question(text, Buttons(buttons));
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.buttons, buttonTexts);
        QCOMPARE(int(given), answer);
    }
};

QTEST_MAIN(TestMessageBoxPrompter)
#include "tst_message_box_prompter.moc"
