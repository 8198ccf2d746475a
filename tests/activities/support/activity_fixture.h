#pragma once

#include "csa/data/packet.h"
#include "csa/lib/busy.h"
#include "csa/lib/prompts.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/general_database.h"
#include "csa/testsupport/packet_rows.h"
#include "csa/testsupport/scripted_server.h"

#include <QDateTime>
#include <QVariantMap>
#include <functional>

namespace csa {
class TDBGrid;
class TfrmAtivCSA;
} // namespace csa

// What the tests of the activities page and the activity dialog share: the main window on a scripted
// server with one current CSA, rows for its record sets, and the dialog driven like a user would.
namespace activitytest {

// The CSA of the tests: company "01", employee "0000000001", client "00000001", number "00001", service
// date 10/03/2008, project "PRJ1", baseline "001".
inline const QString kCompany = QStringLiteral("01");
inline const QString kEmployee = QStringLiteral("0000000001");
inline const QString kClient = QStringLiteral("00000001");
inline const QString kNumber = QStringLiteral("00001");
inline const QString kProject = QStringLiteral("PRJ1");
inline const QString kBaseline = QStringLiteral("001");
QDateTime serviceDate();

// A wall-clock date-time of March 2008 (or any other month).
QDateTime at(int day, int hour = 0, int minute = 0, int month = 3, int year = 2008);

using csa::test::packetOf;

// Rows of the record sets.
QVariantMap csaRow(const QString& situation = QStringLiteral("P"));
QVariantMap activityRow(const QDateTime& start, const QDateTime& end,
                        const QString& billed = QStringLiteral("S"));
QVariantMap projectItemRow(const QString& sequence, const QString& description);

// The values of the single inserted row of a change packet, by field name.
QVariantMap insertedValues(const QVariant& changePacketArgument);

// The general database (dtmDBGeral) of WindowFixture holds the catalogue of general activities:
// "0001" Almoço (kind A, not billed), "0002" Deslocamento (kind O, billed), "0003" Visita (kind X,
// billed), "0004" Banco (kind S, not billed).

// The main window, the module's current main window, its connection open on the scripted server, one
// pending CSA current and the general activities open. Every prompt is recorded and the busy indicator
// watched. The page's detail calls of the window answer empty lists unless a test queues otherwise.
class WindowFixture {
public:
    explicit WindowFixture(const QString& situation = QStringLiteral("P"));
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    void loadActivities(const QList<QVariantMap>& rows);   // into cdsAtivCSA
    void loadProjectItems(const QList<QVariantMap>& rows); // into cdsAtivProj
    // Queues the pre-fill's answer: the CSA's activities, as GetAtivCSA gives them.
    void answerPrefill(const QList<QVariantMap>& rows);

    csa::test::ScriptedServer server;
    csa::RecordingPrompter prompts;
    csa::test::GeneralDatabase general;
    csa::TfrmContServAss window;
    csa::BusyProbe busy; // made last: watches what the tests do, not the set-up
};

// Opens the activity dialog of `kind` through CriaAtivCSA and runs `act` on it once it is up; a dialog
// that `act` leaves open is cancelled afterwards. Returns when the dialog has closed.
void withDialog(QObject* context, const QString& kind, const std::function<void(csa::TfrmAtivCSA&)>& act);
// The same for a dialog opened by `open` (a double click on the project list).
void withDialogOpenedBy(QObject* context, const std::function<void()>& open,
                        const std::function<void(csa::TfrmAtivCSA&)>& act);

// Types `text` into a box from its first position, as a user does after clicking into it.
void typeInto(QWidget* box, const QString& text);
// A user's double click on a row of a grid (the first click moves to the row); on an empty grid, on its
// empty area.
void doubleClickRow(csa::TDBGrid* grid, int row);
// Moves the focus from the focused control to the next one (Tab), running the exit of the control left.
void leaveFocused();
// Name of the widget that holds the focus ("" when none).
QString focusName();

} // namespace activitytest
