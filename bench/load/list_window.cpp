/*
 * Times the list's round trip from the server call to the painted grid. One record set feeds a
 * data source and the grid in a shown window, and an event filter on the grid's viewport counts
 * paints. Each timed step notes that count, changes the record set, then runs the event loop until
 * the count has moved. The period has to be set before a load, and a load has to come before a
 * refresh, which reads its keys from the current row.
 */
#include "list_window.h"

#include "csa/contracts/calls.h"
#include "csa/contracts/layouts.h"
#include "csa/data/errors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QVBoxLayout>

namespace csa::bench {

namespace {

constexpr int kPaintTimeoutMs = 60000;
constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 550; // the main window's height

// The order counts: refresh() builds its key values by splitting this list, and locate pairs them
// with the same names.
const QString kKeyFields = QStringLiteral("CDEMPRESA;CDFUNC;CDCLIENTE;NRLICENCAUSO;DTSERVPREST");

// Counts the paint events of a widget; once the event loop has delivered one, its painting is done.
class PaintCounter : public QObject {
public:
    using QObject::QObject;
    int count = 0;

protected:
    // Counts before the widget handles the event and passes it on through the base class, so the
    // grid still paints normally.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// The header knows the counter only as a QObject; the cast holds because the constructor stores
// nothing but a PaintCounter there.
int paintsOf(const QObject* counter) {
    return static_cast<const PaintCounter*>(counter)->count;
}

} // namespace

// The grid and the counter are children of m_window, which deletes them. m_window is declared
// first, so it exists when they are constructed.
ListWindow::ListWindow()
    : m_servPres(QStringLiteral("cdsServPres"), layouts::cdsServPres())
    , m_dataSource(&m_servPres)
    , m_grid(new TDBGrid(&m_window))
    , m_paintCounter(new PaintCounter(&m_window)) {
    m_window.setObjectName(QStringLiteral("frmContServAss"));
    m_grid->setObjectName(QStringLiteral("dbgPadrao"));
    m_grid->setDataSource(&m_dataSource);
    auto* layout = new QVBoxLayout(&m_window);
    layout->addWidget(m_grid);
    m_grid->viewport()->installEventFilter(m_paintCounter);
    m_window.resize(kWindowWidth, kWindowHeight);
    m_window.show();
    // Gets the paint of the empty window over with, so that the first load is not credited with
    // it.
    waitUntilPainted(0);
    // 30 minutes, or 1,800,000 ms, so that a large list does not run into the timeout.
    m_net.setTimeoutMs(30 * 60 * 1000);
    m_net.open();
}

ListWindow::~ListWindow() = default;

void ListWindow::setPeriod(QDate first, QDate last) {
    m_dtIni = QDateTime(first, QTime(0, 0));
    m_dtFin = QDateTime(last, QTime(0, 0));
}

double ListWindow::load() {
    // Noted before the call, so a paint delivered while the call runs counts too and the wait
    // cannot hang on one already done.
    const int paints = paintsOf(m_paintCounter);
    QElapsedTimer timer;
    timer.start();
    calls::GetServPres(m_net, &m_window, m_dtIni, m_dtFin, m_stEmpresa, m_stTodasEmp, m_stFuncionario,
                       m_stTodosFunc, m_servPres);
    waitUntilPainted(paints);
    return double(timer.nsecsElapsed()) / 1e6;
}

ListWindow::RefreshTimes ListWindow::refresh() {
    const int paints = paintsOf(m_paintCounter);
    const int remembered = m_servPres.recNo();
    RefreshTimes times;
    QElapsedTimer timer;
    timer.start();
    {
        // Ends with this block, before the wait for the paint, so that taking the indicator down
        // falls within totalMs.
        const BusyScope busy(&m_window, BusyReading);
        // Has to be filled before the call, which replaces the rows these texts come from.
        QVariantList keys;
        for (const QString& name : kKeyFields.split(QLatin1Char(';')))
            keys.append(m_servPres.field(name).displayText());
        calls::GetServPres(m_net, &m_window, m_dtIni, m_dtFin, m_stEmpresa, m_stTodasEmp, m_stFuncionario,
                           m_stTodosFunc, m_servPres);
        const qint64 locateStart = timer.nsecsElapsed();
        if (!m_servPres.locate(kKeyFields, keys))
            throw Error(QStringLiteral("The refresh did not find its row again"));
        times.locateMs = double(timer.nsecsElapsed() - locateStart) / 1e6;
    }
    waitUntilPainted(paints);
    times.totalMs = double(timer.nsecsElapsed()) / 1e6;
    // An earlier row with the same five texts is accepted, a later one is not: with 10000
    // remembered, 9998 passes and 10001 throws.
    if (m_servPres.recNo() > remembered)
        throw Error(QStringLiteral("The refresh stood on row %1 instead of %2")
                        .arg(m_servPres.recNo())
                        .arg(remembered));
    return times;
}

CallReply ListWindow::rawCall() {
    // The arguments are positional and follow the order load() uses; the dates need encoding, the
    // strings go in as they are.
    QCborArray args{encodeArgument(QVariant(m_dtIni)),
                    encodeArgument(QVariant(m_dtFin)),
                    m_stEmpresa,
                    m_stTodasEmp,
                    m_stFuncionario,
                    m_stTodosFunc};
    CallReply reply = m_net.call(QStringLiteral("GetServPres"), args);
    // An ok reply whose result is not a byte array is refused too, since packetBytes() measures
    // that array.
    if (!reply.ok || !reply.result.isByteArray())
        throw Error(QStringLiteral("GetServPres failed: %1").arg(reply.errorMessage));
    return reply;
}

qsizetype ListWindow::packetBytes() {
    return rawCall().result.toByteArray().size();
}

void ListWindow::moveToLastRow() {
    const int paints = paintsOf(m_paintCounter);
    m_servPres.last();
    waitUntilPainted(paints);
}

void ListWindow::waitUntilPainted(int paintsBefore) const {
    QElapsedTimer waited;
    waited.start();
    // The count is looked at only between processEvents() calls, when a paint counted inside one
    // has finished.
    while (paintsOf(m_paintCounter) == paintsBefore) {
        if (waited.elapsed() > kPaintTimeoutMs)
            throw Error(QStringLiteral("The grid was not painted"));
        QApplication::processEvents();
    }
}

} // namespace csa::bench
