/*
 * Tests the filter dialog's choice of companies and employees, the list picker behind each, the
 * masks of registration numbers and the check of the date boxes. Tests for both groups share one
 * body, switched by a "companies" column and choiceOf. Values are gathered inside the openFilter
 * callback and mainly compared after it, since a failed QVERIFY in the callback leaves only the
 * callback. A pick is kept in stListaEmp or stListaFunc as text such as _C2_,_C3_; it outlives the
 * dialog and is emptied by the cleanup after each test.
 */
#include "csa/data/recordset.h"
#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/lib/prompts.h"
#include "csa/lib/tadoibquery.h"
#include "csa/module/module_state.h"
#include "csa/net/session.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tbtnpesquisa.h"
#include "csa/widgets/tdateeditplus.h"
#include "filter_screen.h"

#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace csa;
using namespace csa::test;
namespace Main = csa::Cli_kov01500;
namespace Filter = csa::Cli_kov01501;

namespace {

// Both ends are valid dates in order, so a confirm that is refused is refused for the picked list
// and not for the period.
void setPeriod(TfrmFiltroContServAss& dialog) {
    typeDate(dialog.depDtServIni, QStringLiteral("01032008"));
    typeDate(dialog.depDtServFin, QStringLiteral("10032008"));
}

// One group of the dialog: its "all" and "list" buttons, its search button and the module's list.
struct Choice {
    QRadioButton* all;
    QRadioButton* list;
    TBtnPesquisa* search;
    // A reference to the module variable, so each reading shows its value at that moment and not
    // the one from when the Choice was made.
    QString& picked;
};

// Passing the negated flag gives the other group, which lets a test check that the two do not
// affect each other.
Choice choiceOf(TfrmFiltroContServAss& dialog, bool companies) {
    if (companies)
        return {dialog.rbtTodasEmp, dialog.rbtListaEmp, dialog.btpEmpresa, Filter::stListaEmp};
    return {dialog.rbtTodosFunc, dialog.rbtListaFunc, dialog.btpFuncionario, Filter::stListaFunc};
}

// What the list picker showed: its title and, per row, the first two columns and the check.
struct PickerView {
    QString title;
    QStringList firstColumn;
    QStringList secondColumn;
    QList<bool> checked;
};

// Runs the picker that the search button opens: records it, checks the given rows and confirms, or
// cancels when `rowsToCheck` is empty.
PickerView pick(QObject* context, TBtnPesquisa* search, const QList<int>& rowsToCheck) {
    // Shared with the callback, which runs later from the picker's event loop; if no picker opens,
    // the callback may outlive this function and still needs a valid record.
    const auto seen = std::make_shared<PickerView>();
    // Registered before the click below, because that click blocks until the picker is closed.
    whenModal(context, [seen, rowsToCheck](QWidget* modal) {
        auto* view = modal->findChild<QTableView*>(QStringLiteral("dbgPesquisaLista"));
        if (!view) {
            QTest::qFail("the list picker did not open", __FILE__, __LINE__);
            return;
        }
        seen->title = modal->windowTitle();
        QAbstractItemModel* model = view->model();
        // All rows are recorded before any is checked, so the checks seen are those the picker
        // derived from the earlier list.
        for (int row = 0; row < model->rowCount(); ++row) {
            seen->firstColumn << model->index(row, 0).data().toString();
            seen->secondColumn << model->index(row, 1).data().toString();
            seen->checked << (model->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() ==
                              Qt::Checked);
        }
        // Goes through the model with the check role, as a check box in the view does. Rows
        // already checked stay checked, so the new ones are added to them.
        for (int row : rowsToCheck)
            model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        const char* button = rowsToCheck.isEmpty() ? "btnCancelar" : "btnOk";
        modal->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
    // Returns only when the picker has closed, so the record is complete on the next line.
    click(search);
    return *seen;
}

} // namespace

class TestFilterChoices : public FilterScreenTest {
    Q_OBJECT
protected:
    // Every query for the list gets the same single CSA of client C1, whatever filter is sent;
    // tests look at the arguments of the call instead.
    void answerMore(ScriptedServer& server) override {
        server.setDefault(kGetServPres, ScriptedAnswer::packet(servPresPacket({"C1"})));
    }

private Q_SLOTS:
    void searchButtonFollowsTheListChoice_data() {
        QTest::addColumn<bool>("companies");
        QTest::newRow("companies") << true;
        QTest::newRow("employees") << false;
    }

    // Records the state of the search button after each step of a fixed series of clicks, for one
    // group at a time.
    void searchButtonFollowsTheListChoice() {
        QFETCH(bool, companies);
        QList<bool> enabled;
        bool allAtStart = false;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            const Choice choice = choiceOf(dialog, companies);
            const Choice other = choiceOf(dialog, !companies);
            allAtStart = choice.all->isChecked() && !choice.list->isChecked();
            enabled << choice.search->isEnabled();
            click(choice.list);
            enabled << choice.search->isEnabled() << other.search->isEnabled();
            // A second click on the chosen button must change nothing; a handler that toggled
            // would show here.
            click(choice.list);
            enabled << choice.search->isEnabled();
            click(choice.all);
            enabled << choice.search->isEnabled();
        });
        QVERIFY(allAtStart);
        // Off at the start; on after "Lista" while the other group's button stays off; still on
        // after the repeated click; off again after "Todas".
        QCOMPARE(enabled, (QList<bool>{false, true, false, true, false}));
    }

    // "Todas"/"Todos" empties the picked list, so coming back to "Lista" starts from nothing.
    void allDiscardsThePickedList_data() { searchButtonFollowsTheListChoice_data(); }

    void allDiscardsThePickedList() {
        QFETCH(bool, companies);
        QString& picked = companies ? Filter::stListaEmp : Filter::stListaFunc;
        // Set before the dialog opens, as if left from an earlier pick. The same text serves both
        // groups, because the picker is never opened here.
        picked = QStringLiteral("_0000000001_");
        QStringList seen;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            const Choice choice = choiceOf(dialog, companies);
            click(choice.list);
            seen << choice.picked;
            click(choice.all);
            seen << choice.picked;
            click(choice.list);
            seen << choice.picked;
            setPeriod(dialog);
            // Earlier messages are dropped so that only what the confirm says is compared.
            m_screen->prompts.clear();
            click(dialog.sbtConfirma);
        });
        // Choosing "Lista" keeps the earlier pick, "Todas" empties it, and going back to "Lista"
        // does not restore it.
        QCOMPARE(seen, (QStringList{"_0000000001_", "", ""}));
        QCOMPARE(m_screen->prompts.texts(PromptKind::Error),
                 QStringList{companies ? "Empresa deve ser informada." : "Funcionário deve ser informada."});
        // The refused confirm must stop before the server is asked.
        QVERIFY(m_screen->server.callsTo(kGetServPres).isEmpty());
    }

    // The picked list outlives the dialog: a new main window brings a new dialog at "Todas", and
    // choosing "Lista" there finds the earlier pick.
    void earlierPickServesANewMainWindow() {
        openFilter(this, [this](TfrmFiltroContServAss& dialog) {
            click(dialog.rbtListaEmp);
            // Row 1 is C1, since the picker sorts by registration number and shows C2, C1, C3. The
            // pick is stored when the picker is confirmed, so cancelling the filter on the next
            // line does not undo it.
            pick(this, dialog.btpEmpresa, {1});
            click(dialog.sbtCancel);
        });
        QCOMPARE(Filter::stListaEmp, QStringLiteral("_C1_"));
        const QPointer<TfrmFiltroContServAss> oldDialog = Filter::frmFiltroContServAss;
        // Closed by hand and not through closeScreen, which would also empty the picked lists that
        // this test needs. The posted deletions must be delivered before the old dialog can be
        // seen to be gone.
        QVERIFY(Main::frmContServAss->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(oldDialog.isNull());

        bool freshDialog = false;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            freshDialog = dialog.rbtTodasEmp->isChecked() && !dialog.btpEmpresa->isEnabled();
            // The picker is not opened in this second dialog, so the list sent to the server can
            // only be the earlier pick.
            click(dialog.rbtListaEmp);
            setPeriod(dialog);
            click(dialog.sbtConfirma);
        });
        QVERIFY(freshDialog);
        const QList<RecordedCall> calls = m_screen->server.callsTo(kGetServPres);
        QCOMPARE(calls.size(), 2);
        // The second call is the confirm in the new dialog. Its first two arguments are left out
        // of the comparison; the next one is the list of companies.
        QCOMPARE(calls[1].args.mid(2), (QVariantList{"_C1_", " ", " ", "T"}));
    }

    void pickerShowsTheRowsAndReturnsTheList_data() {
        QTest::addColumn<bool>("companies");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("firstColumn");
        QTest::addColumn<QStringList>("secondColumn");
        QTest::addColumn<QList<bool>>("checked");
        QTest::addColumn<int>("rowToCheck");
        QTest::addColumn<QString>("after");
        // Companies by raw registration number, each shown through its person type's mask.
        QTest::newRow("companies") << true << "_C2_"
                                   << "Empresa"
                                   << QStringList{"12.345.678/0001-95", "123.456.789-09", "AB-77/1"}
                                   << QStringList{"Beta", "Alfa", "Gama"} << QList<bool>{true, false, false}
                                   << 2 << "_C2_,_C3_";
        // The earlier pick is row 1 and the new check is row 0, yet 0000000001 comes first in the
        // result: the list is built in row order and not in the order of picking.
        QTest::newRow("employees") << false << "_0000000002_"
                                   << "Funcionário" << QStringList{"0000000001", "0000000002"}
                                   << QStringList{"Ana", "Bruno"} << QList<bool>{false, true} << 0
                                   << "_0000000001_,_0000000002_";
    }

    void pickerShowsTheRowsAndReturnsTheList() {
        QFETCH(bool, companies);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QString& picked = companies ? Filter::stListaEmp : Filter::stListaFunc;
        // The list is set before the dialog opens, and the picker has to turn it back into check
        // marks: _C2_ checks the first company row only.
        picked = before;
        QFETCH(int, rowToCheck);
        PickerView seen;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            const Choice choice = choiceOf(dialog, companies);
            click(choice.list);
            seen = pick(this, choice.search, {rowToCheck});
        });
        // QTEST compares with the data column of the given name, so these columns need no QFETCH.
        QTEST(seen.title, "title");
        QTEST(seen.firstColumn, "firstColumn");
        QTEST(seen.secondColumn, "secondColumn");
        QTEST(seen.checked, "checked");
        QCOMPARE(picked, after);
    }

    void pickerReadsTheTableAfresh_data() {
        QTest::addColumn<bool>("companies");
        QTest::addColumn<QString>("insert");
        QTest::newRow("companies") << true
                                   << "INSERT INTO CLIENTE VALUES ('C4', '98765432100', 'F', 'Delta')";
        QTest::newRow("employees") << false
                                   << "INSERT INTO FUNCIONARIO VALUES ('0000000003', '01', 'Caio', NULL)";
    }

    // Opens the picker twice in one dialog with an insert in between; rows kept from the first
    // opening would give the same count twice.
    void pickerReadsTheTableAfresh() {
        QFETCH(bool, companies);
        QFETCH(QString, insert);
        QList<qsizetype> rows;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            const Choice choice = choiceOf(dialog, companies);
            click(choice.list);
            // An empty list of rows makes pick cancel, so only the row count is taken and the
            // stored pick stays as it was.
            rows << pick(this, choice.search, {}).firstColumn.size();
            QVERIFY(m_screen->database.exec(insert));
            rows << pick(this, choice.search, {}).firstColumn.size();
        });
        // Checked before the entries are read: if the insert fails, the callback ends early and
        // only one count is there.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1], rows[0] + 1);
    }

    void emptyTableShowsItsText_data() {
        QTest::addColumn<bool>("companies");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::newRow("companies") << true << "CLIENTE"
                                   << "Não há empresa cadastrada.";
        QTest::newRow("employees") << false << "FUNCIONARIO"
                                   << "Não há funcionário cadastrado.";
    }

    void emptyTableShowsItsText() {
        QFETCH(bool, companies);
        QFETCH(QString, table);
        QFETCH(QString, text);
        // The table name is joined to the statement because SQL placeholders can stand for values
        // but not for names.
        QVERIFY(m_screen->database.exec(QStringLiteral("DELETE FROM ") + table));
        QString& picked = companies ? Filter::stListaEmp : Filter::stListaFunc;
        // Any text will do for either group; the test only requires that it is unchanged at the
        // end.
        picked = QStringLiteral("_C1_");
        bool dialogStillOnTop = false;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            const Choice choice = choiceOf(dialog, companies);
            click(choice.list);
            m_screen->prompts.clear();
            // Clicks directly and not through pick, since no picker is expected; a waiting
            // callback would have no window to act on.
            click(choice.search);
            // The filter is still the active modal window, so no picker was opened over it.
            dialogStillOnTop = QApplication::activeModalWidget() == &dialog;
        });
        QVERIFY(dialogStillOnTop);
        QCOMPARE(m_screen->prompts.texts(PromptKind::Information), QStringList{text});
        QCOMPARE(picked, QStringLiteral("_C1_"));
    }

    void registrationNumberShowsThroughItsPersonMask_data() {
        QTest::addColumn<QVariant>("personType");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // Eleven digits are split 3.3.3-2; the fourteen of a CNPJ further down are split
        // 2.3.3/4-2.
        QTest::newRow("CPF") << QVariant("F") << "98765432100"
                             << "987.654.321-00";
        QTest::newRow("CPF, lower-case type") << QVariant("f") << "98765432100"
                                              << "987.654.321-00";
        QTest::newRow("CNPJ") << QVariant("J") << "11222333000181"
                              << "11.222.333/0001-81";
        // A list shows unfilled positions as blanks: the blank character belongs to the edit box.
        QTest::newRow("CPF short of digits") << QVariant("F") << "9876543"
                                             << "987.654.3  -  ";
        // Types without a mask show the stored text unchanged, with letters and punctuation, and
        // so does a row whose type is null.
        QTest::newRow("foreign") << QVariant("E") << "X-1234/AB"
                                 << "X-1234/AB";
        QTest::newRow("no type") << QVariant() << "5551234"
                                 << "5551234";
    }

    // Display and edit text alike, and for a row other than the current one (as the picker's list
    // draws it) through that row's own person type.
    void registrationNumberShowsThroughItsPersonMask() {
        QFETCH(QVariant, personType);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // The new client CX is added to the three seeded ones, with the stored number and the
        // person type bound in that order.
        QVERIFY(m_screen->database.exec(QStringLiteral("INSERT INTO CLIENTE VALUES ('CX', ?, ?, 'Teste')"),
                                        {stored, personType}));
        // The dialog is created directly and never shown; its query is opened by hand, so neither
        // the main window nor the server takes part.
        TfrmFiltroContServAss dialog;
        RecordSet& companies = *dialog.qryEmpresa;
        dialog.qryEmpresa->Open();
        QVERIFY(companies.locate(QStringLiteral("CDCLIENTE"), {"CX"}));
        const Field number = companies.field(QStringLiteral("NRINSJURCLIE"));
        // The mask touches only the shown texts; the field's own value keeps the raw number.
        QCOMPARE(number.asString(), stored);
        QCOMPARE(number.displayText(), shown);
        QCOMPARE(number.editText(), shown);
        const int row = companies.recNo();
        // The current row moves to C3, whose type has no mask. If displayTextAt took the type from
        // the current row, the CPF and CNPJ cases would come back unmasked.
        QVERIFY(companies.locate(QStringLiteral("CDCLIENTE"), {"C3"}));
        QCOMPARE(companies.displayTextAt(row, number.index()), shown);
    }

    void leavingADateBoxChecksIt_data() {
        QTest::addColumn<bool>("startBox");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("start, not a date") << true << "31022008"
                                           << "\"31/02/2008\" não é uma data válida.";
        // 2008 is a leap year, so 29 February passes, while 31 February above is refused.
        QTest::newRow("start, leap day") << true << "29022008"
                                         << "";
        // An empty box may be left without a message.
        QTest::newRow("start, empty") << true << ""
                                      << "";
        // The four digits fill day and month; the message shows the text with its separators and
        // no year.
        QTest::newRow("end, incomplete") << false << "1503"
                                         << "\"15/03/\" não é uma data válida.";
        QTest::newRow("end, valid") << false << "15032008"
                                    << "";
    }

    void leavingADateBoxChecksIt() {
        QFETCH(bool, startBox);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        bool focusKept = false;
        openFilter(this, [&](TfrmFiltroContServAss& dialog) {
            TDateEditPlus* box = startBox ? dialog.depDtServIni : dialog.depDtServFin;
            // The box needs the focus first, because the check runs when Tab tries to leave it.
            box->setFocus();
            typeDate(box, typed);
            m_screen->prompts.clear();
            QTest::keyClick(box, Qt::Key_Tab);
            focusKept = QApplication::focusWidget() == box;
        });
        QCOMPARE(m_screen->prompts.texts(PromptKind::Error),
                 error.isEmpty() ? QStringList() : QStringList{error});
        // One column gives both expectations: with an error text the focus must stay in the box,
        // without one it must move on.
        QCOMPARE(focusKept, !error.isEmpty());
    }
};

QTEST_MAIN(TestFilterChoices)
#include "tst_filter_choices.moc"
