/*
 * Drives the real service screen through its filter dialog and times it from the confirm click. A
 * load opens the dialog, a polling timer fills it in and confirms it from inside the modal loop,
 * and control returns once the dialog is closed. The paint clock on the grid then gives the time
 * of the first rows, and a further paint after the confirm marks completion. The screen and the
 * dialog are reached through global pointers, so one such window at a time is assumed.
 */
#include "screen_window.h"

#include "csa/data/errors.h"
#include "csa/data/recordset.h"
#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/lib/dbgeral.h"
#include "csa/module/iniproc.h"
#include "csa/module/module_state.h"
#include "csa/serverdb/connection.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbgrid.h"

#include <QApplication>
#include <QEvent>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace csa::bench {

namespace {

constexpr int kWaitMs = 30 * 60 * 1000; // a million CSAs on a loaded machine
constexpr int kDialogPollMs = 5;

} // namespace

// Watches the paints of the grid's viewport: how many there were, and when the first one that showed rows
// after the clock was armed had finished.
class GridPaintClock : public QObject {
public:
    // The grid owns the clock as its child. The timer is held by reference, so it has to outlive
    // the grid; ScreenWindow closes the screen in its destructor, while its timer still exists.
    GridPaintClock(TDBGrid* grid, const QElapsedTimer& since)
        : QObject(grid)
        , m_grid(grid)
        , m_since(since) {
        grid->viewport()->installEventFilter(this);
    }

    // Resets only the time of the first rows; the paint count keeps growing, because waits compare
    // it with an earlier reading.
    void arm() { m_firstRowsNs = -1; }
    int paints() const { return m_paints; }
    double firstRowsMs() const { return m_firstRowsNs < 0 ? -1 : double(m_firstRowsNs) / 1e6; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // While m_inside is set, the event is the one sent from below coming through this filter
        // again: it goes on to the widget and is not counted twice.
        if (event->type() != QEvent::Paint || m_inside)
            return QObject::eventFilter(watched, event);
        ++m_paints;
        // A paint of an empty grid is counted but leaves the first-rows time open; once that time
        // is set, later paints cannot move it.
        if (m_firstRowsNs >= 0 || m_grid->recordSetModel()->rowCount() == 0)
            return QObject::eventFilter(watched, event);
        // The first paint with rows is delivered from here, so that the clock reads its end.
        m_inside = true;
        // Paints synchronously, so the clock is read after the work. The true returned below then
        // stops the outer event, or the grid would paint twice.
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        m_firstRowsNs = m_since.nsecsElapsed();
        return true;
    }

private:
    TDBGrid* m_grid;
    const QElapsedTimer& m_since;
    int m_paints = 0;
    qint64 m_firstRowsNs = -1;
    bool m_inside = false;
};

ScreenWindow::ScreenWindow(const SeededDatabase& database)
    : m_first(database.first)
    , m_last(database.last)
    , m_generalConnection(QStringLiteral("csa-bench-general")) {
    serverdb::openDatabase(database.settings, m_generalConnection);
    dbgeral::useConnection(m_generalConnection);
}

ScreenWindow::~ScreenWindow() {
    if (TfrmContServAss* window = Cli_kov01500::frmContServAss)
        window->close();
    // Carries out deletions the close has posted while the general connection is still open;
    // otherwise they would wait for a later event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Cli_kov01501::Filtro = {};
    dbgeral::useConnection(QString());
    serverdb::closeDatabase(m_generalConnection);
}

TfrmContServAss& ScreenWindow::window() const {
    if (!Cli_kov01500::frmContServAss)
        throw Error(QStringLiteral("The screen is not open"));
    return *Cli_kov01500::frmContServAss;
}

int ScreenWindow::rowCount() const {
    return window().cdsServPres->recordCount();
}

ScreenWindow::LoadTimes ScreenWindow::load() {
    // Clears what the previous load left, so that the checks below judge this one alone.
    m_prompts.clear();
    m_confirmed = false;
    openFilter();
    const QStringList said = m_prompts.texts();
    // Checked first, so that a message from the screen is reported in its own words rather than as
    // one of the general failures below.
    if (!said.isEmpty())
        throw Error(QStringLiteral("The screen said: ") + said.join(QStringLiteral(" / ")));
    if (!m_confirmed)
        throw Error(QStringLiteral("The filter dialog did not open"));
    if (!window().cdsServPres->isActive())
        throw Error(QStringLiteral("The confirm left the list closed"));
    // Waits for a paint after the click has returned. The first rows may have been painted during
    // the click, so firstRowsMs can be well below completeMs.
    waitForPaint(m_paintsAtConfirmEnd);
    LoadTimes times;
    times.completeMs = double(m_sinceConfirm.nsecsElapsed()) / 1e6;
    times.firstRowsMs = m_clock->firstRowsMs();
    if (times.firstRowsMs < 0)
        throw Error(QStringLiteral("The grid painted no rows"));
    return times;
}

void ScreenWindow::openFilter() {
    // The dialog runs modal: it is answered from the event loop of its exec().
    QTimer poll;
    poll.setInterval(kDialogPollMs);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [this, &poll, &waited] {
        const TfrmFiltroContServAss* dialog = Cli_kov01501::frmFiltroContServAss;
        if (dialog && dialog->isVisible()) {
            // Stopped before the confirm: should the click run events, a live timer would confirm
            // a second time.
            poll.stop();
            confirmFilter();
        } else if (waited.elapsed() > kWaitMs) {
            poll.stop();
        }
    });
    poll.start();
    // The first load finds no screen and starts it through IniProc(); later loads press the filter
    // button of the open one.
    if (Cli_kov01500::frmContServAss)
        window().sbtFiltrar->click();
    else
        IniProc();
}

void ScreenWindow::confirmFilter() {
    TfrmFiltroContServAss& dialog = *Cli_kov01501::frmFiltroContServAss;
    dialog.depDtServIni->setDate(m_first);
    dialog.depDtServFin->setDate(m_last);
    dialog.rbtTodasEmp->setChecked(true);
    dialog.rbtTodosFunc->setChecked(true);
    // Made on the first confirm, since the grid does not exist before the screen does, and reused
    // by later loads.
    if (!m_clock)
        m_clock = new GridPaintClock(window().dbgPadrao, m_sinceConfirm);
    // Arming, starting the timer and clicking have to keep this order: rows painted during the
    // click are then measured from the click and not lost to a late reset.
    m_clock->arm();
    m_sinceConfirm.start();
    dialog.sbtConfirma->click();
    // Read as soon as the click returns, so that paints during it do not satisfy the wait in
    // load().
    m_paintsAtConfirmEnd = m_clock->paints();
    m_confirmed = true;
    if (dialog.isVisible()) // the list was not read: leave without the cancel's own read
        dialog.QDialog::done(QDialog::Rejected);
}

void ScreenWindow::waitForPaint(int paintsBefore) const {
    QElapsedTimer waited;
    waited.start();
    while (m_clock->paints() == paintsBefore) {
        if (waited.elapsed() > kWaitMs)
            throw Error(QStringLiteral("The grid was not painted"));
        QApplication::processEvents();
    }
}

} // namespace csa::bench
