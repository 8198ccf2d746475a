#pragma once

#include "csa/data/field_def.h"
#include "csa/data/packet.h"
#include "csa/lib/busy.h"
#include "csa/lib/prompts.h"
#include "csa/testsupport/general_database.h"
#include "csa/testsupport/packet_rows.h"
#include "csa/testsupport/scripted_server.h"

#include <QDateTime>
#include <QVariantMap>

namespace csa {
class TfrmContServAss;
}

// The main window as the browse tests see it: signed on, on a small general database, against the
// scripted server, its list loaded the way the filter's confirmation loads it.
namespace browse {

using csa::test::kAuditor;
using csa::test::kChief;
using csa::test::kClerk;
using csa::test::kManager;

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);

using csa::test::packetOf;

// Service records: CSA n (1, 2, ...) has employee "000000000n", client "Cn", branch "000000000n",
// service date 10/03/2008 + n - 1 days, number "0000n", company "01" and situation "P", unless the map
// says otherwise.
QVariantMap csaRow(int n, const QVariantMap& values = {});
csa::DataPacket servPresPacket(const QList<QVariantMap>& rows);

// The shift-time row that GetHorario answers unless a test prepares another.
csa::DataPacket horarioPacket(const QVariantMap& values);
// A description row holding `text` as RTF.
csa::DataPacket descriptionPacket(const QString& text);

// The page menu entries that carry a check mark.
QStringList checkedPageEntries(const csa::TfrmContServAss& window);

// What the screen runs on: an operator signed on, the general database (the permission tables and one
// general activity, "0001" Almoço), the scripted server answering
// every reading call of the screen (empty lists, an empty shift-time row, a one-line description),
// recorded prompts and busy transitions. Closes the main window, if one is open, when it ends.
class Screen {
public:
    // `generalTables`: more statements for the general database, run after its own.
    explicit Screen(const QString& operatorCode = kAuditor, const QStringList& generalTables = {});
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Creates the main window as the module does (its creation handler runs), shows and activates it.
    csa::TfrmContServAss& createWindow();
    csa::TfrmContServAss& window() const;

    // Loads the list through the filter's own read of GetServPres, then forgets the recorded calls.
    void loadList(const QList<QVariantMap>& rows);
    // The user clicks the tab of `page`.
    void clickPage(QWidget* page);

    QStringList methods() const; // the methods called since the last clear(), in order
    void clear();                // forgets calls, prompts and busy transitions

    csa::test::GeneralDatabase database;
    csa::test::ScriptedServer server;
    csa::RecordingPrompter prompts;
    csa::BusyProbe busy;
};

// The screen with its main window open.
class BrowseWindow : public Screen {
public:
    explicit BrowseWindow(const QString& operatorCode = kAuditor);
};

} // namespace browse
