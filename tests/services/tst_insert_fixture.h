#pragma once

#include "csa/data/recordset.h"
#include "csa/testsupport/fixed_clock.h"
#include "tst_browse_fixture.h"

#include <QDate>
#include <QLineEdit>
#include <QPointer>

namespace csa {
class TBtnPesquisa;
}

// A new CSA being entered on the data page, against the scripted server and a general database with
// the references of the tests. Today is Thursday 20/03/2008 (the screen's clock is fixed).
namespace insertion {

using browse::kAuditor;
using browse::kChief;
using browse::kClerk;
using browse::kManager;

QDate fixedToday(); // 20/03/2008

// The general database: employees "0000000123" Ana Lima and "0000000124" Bruno Costa of company "01",
// "0000000125" Caio Dias dismissed, "0000000126" Dora Reis of company "02"; client "C1" (company,
// "12345678000195", Cerâmica Horizonte) with branches "0000000001" Matriz and "0000000002" Filial Sul
// and representatives "01" Paulo Rocha and "02" Rita Alves; client "C2" (person, "12345678909", Márcia
// Nunes) with nothing of its own.
QStringList referenceTables();

// One scheduled service of the agenda that the scripted server answers GetProposta and GetTipoServ from.
struct AgendaEntry {
    QString employee;
    QString client;
    QDate date;
    QString proposal = QStringLiteral("0000000100");
    QString version = QStringLiteral("01");
};
// The agenda of the fixture: Ana at C1 on 13/03 (today - 7), 14/03 and 20/03 (today) with proposal
// 0000000100 version 01, and on 12/03 (today - 8) with version 02; Bruno at C1 on 14/03.
QList<AgendaEntry> defaultAgenda();
// Services of the proposal's versions: 01 offers "001" Consultoria and "002" Treinamento, 02 offers "001".
struct ContractedService {
    QString version;
    QString type;
    QString name;
    QString sequence;
    QString number;
};
QList<ContractedService> contractedServices();

// The main window with one CSA listed, the insert command pressed: the data page of the new record is on
// screen with the focus in the date box. GetProposta and GetTipoServ answer from `agenda`; the calls,
// prompts and busy transitions of the set-up are forgotten.
class NewCsa : public browse::Screen {
public:
    explicit NewCsa(const QString& operatorCode = kAuditor);

    csa::TfrmContServAss& window() const { return browse::Screen::window(); }
    csa::RecordSet& record() const;
    QString text(const QString& field) const; // of the record being inserted

    // The user types into `box` (which takes the focus first), then leaves it for another box of the
    // page, which runs its exit.
    void type(QLineEdit* box, const QString& text);
    void typeAndLeave(QLineEdit* box, const QString& text);
    void leave(QLineEdit* box);
    // Types the date and the employee (leaving each box), then the client: the usual start of an
    // insertion, checked by the screen as it goes.
    void enterDateAndEmployee(const QString& date = QStringLiteral("20032008"),
                              const QString& employee = QStringLiteral("123"));
    void enterUpToClient(const QString& client = QStringLiteral("12.345.678/0001-95"));

    // Presses a search button; `pickRow` >= 0 picks that row of the list, else the list is cancelled.
    // Returns the rows the list showed in its first visible column (empty when no list came up).
    QStringList search(csa::TBtnPesquisa* button, int pickRow);

    // Writes fields of the record the way the screen does (change rules run).
    void write(const QString& field, const QString& value);

    QList<AgendaEntry> agenda = defaultAgenda();
    csa::test::FixedClock clock;

private:
    QPointer<QLineEdit> m_parking; // a box of the window, off the pages, where the focus goes on leaving
};

} // namespace insertion
