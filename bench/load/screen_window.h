#pragma once

#include "csa/lib/prompts.h"
#include "seeded_database.h"

#include <QDate>
#include <QElapsedTimer>
#include <QString>

namespace csa {
class TfrmContServAss;
}

namespace csa::bench {

class GridPaintClock;

// The screen itself, as a user meets it: the main window the module's entry routine opens, with its own
// handlers and record sets, the general database read on the seeded database, and the filter dialog that
// the entry routine and the Filtrar button open. Each load is a user's: Filtrar, the period typed into the
// dialog with every company and employee, Confirmar; the confirm's own handler reads the list, and the
// screen's after-open and after-scroll handlers run as they do for the user. Needs a QApplication (the
// offscreen platform will do) and a signed-on session; the first load opens the screen.
class ScreenWindow {
public:
    explicit ScreenWindow(const SeededDatabase& database);
    ~ScreenWindow(); // closes the screen
    ScreenWindow(const ScreenWindow&) = delete;
    ScreenWindow& operator=(const ScreenWindow&) = delete;

    struct LoadTimes {
        double firstRowsMs = 0; // from the click on Confirmar until the grid painted rows
        double completeMs = 0;  // until the dialog closed on the complete list and the grid painted it
    };

    // One load of the database's whole period; throws csa::Error when the list was not loaded, with what
    // the screen said.
    LoadTimes load();

    TfrmContServAss& window() const;
    int rowCount() const; // of the screen's cdsServPres

private:
    void openFilter();    // the entry routine for the first load, the Filtrar button later
    void confirmFilter(); // on the open dialog: the period, Confirmar
    void waitForPaint(int paintsBefore) const;

    QDate m_first;
    QDate m_last;
    QString m_generalConnection;
    RecordingPrompter m_prompts; // what the screen says goes here instead of message boxes
    GridPaintClock* m_clock = nullptr;
    QElapsedTimer m_sinceConfirm;
    int m_paintsAtConfirmEnd = 0;
    bool m_confirmed = false;
};

} // namespace csa::bench
