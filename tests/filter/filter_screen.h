#pragma once

#include "csa/data/packet.h"
#include "csa/lib/prompts.h"
#include "csa/testsupport/general_database.h"
#include "csa/testsupport/scripted_server.h"

#include <QDate>
#include <QObject>
#include <functional>
#include <memory>

class QAbstractButton;

namespace csa {
class TfrmFiltroContServAss;
}

// What the filter tests share: a small general database, the scripted answers of the main window around
// the filter, and the way a test opens the filter and leaves the screen.
namespace csa::test {

inline const QString kGetServPres = QStringLiteral("GetServPres");

// A click on the button as a user makes it.
void click(QAbstractButton* button);

// A general database on SQLite, installed as dtmDBGeral while it lives: clients of each person type,
// employees, and the operator tables that the main window reads when it is created.
class FilterDatabase {
public:
    FilterDatabase();
    FilterDatabase(const FilterDatabase&) = delete;
    FilterDatabase& operator=(const FilterDatabase&) = delete;

    // Runs a statement with its bound values on the writable connection; false (with a warning) when
    // it fails.
    bool exec(const QString& statement, const QVariantList& values = {});

private:
    GeneralDatabase m_general;
};

// The service list as the server sends it: one pending CSA of 10/03/2008 for each client code.
DataPacket servPresPacket(const QStringList& clients);

// The answers the main window needs around the filter: GetDataServ at its creation and the empty details
// that its list handlers may read for the first row.
void answerMainWindow(ScriptedServer& server);

// Opens the filter through the entry routine and runs `act` on it once it is the active window. A dialog
// that `act` leaves open is then ended without its handlers, so nothing more is sent.
void openFilter(QObject* context, const std::function<void(TfrmFiltroContServAss&)>& act);

// Closes the main window, which releases it and its filter, and gives the filter's module variables
// their at-load values again.
void closeScreen();

// Types a date into a box as a user would: the box cleared, then the digits.
void typeDate(QWidget* box, const QString& digits);

// The scripted server with the main window's answers, the general database, and what the user sees.
struct FilterScreen {
    FilterDatabase database;
    ScriptedServer server;
    RecordingPrompter prompts;
    FilterScreen() { answerMainWindow(server); }
};

// The frame of the filter test classes: signed on as ANA with a scripted token, a fresh screen for every
// test, and after it the screen closed with no window left open and the busy indicator off.
class FilterScreenTest : public QObject {
    Q_OBJECT
protected:
    virtual void answerMore(ScriptedServer&) {} // answers a test class adds to the main window's
    std::unique_ptr<FilterScreen> m_screen;

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
};

} // namespace csa::test
