/*
 * Shows a row count during a load and turns Cancel into an Abort thrown inside the loading code.
 * The loader calls advance or wait; these let events through, which is how a click reaches reject,
 * and then check the flag. reject only records the request, so the load ends at the next check.
 */
#include "csa/widgets/load_progress_window.h"

#include "csa/data/errors.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace csa {

namespace {

// The rows of later parts are painted at this pace: each paint costs the load time.
constexpr int kPaintEveryMs = 100;
// The longest a step lets events through: enough for the layout and paint that a part asks for.
constexpr int kEventsSliceMs = 20;

} // namespace

LoadProgressWindow::LoadProgressWindow(QWidget* over)
    : QDialog(over ? over->window() : nullptr) {
    setWindowTitle(QStringLiteral("Carregando a lista"));
    setWindowModality(Qt::ApplicationModal);
    m_count = new QLabel(countText(0), this);
    // Reserves room for an eight-digit count, so the label does not widen as the number grows.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(countText(10'000'000)));
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    // Push buttons in a dialog are auto-default, and Enter would otherwise cancel the load.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &LoadProgressWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_count);
    layout->addLayout(buttons);
}

QString LoadProgressWindow::countText(qint64 rows) {
    const QString count = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(rows);
    return rows == 1 ? QStringLiteral("Carregando… %1 registro").arg(count)
                     : QStringLiteral("Carregando… %1 registros").arg(count);
}

LoadProgressFactory LoadProgressWindow::factory() {
    return [](QObject* form) -> std::unique_ptr<LoadProgress> {
        // A form that is null or not a widget casts to null, and the window then opens without a
        // parent.
        return std::make_unique<LoadProgressWindow>(qobject_cast<QWidget*>(form));
    };
}

void LoadProgressWindow::advance(qint64 rows) {
    // Checked before the label is written, so a cancelled load does not replace the cancelling
    // text with a count.
    stopIfCancelled();
    m_count->setText(countText(rows));
    if (!isVisible())
        show();
    // The timer is invalid until events have passed once, so the first call lets them through at
    // once; a call 30 ms after that only sets the label.
    if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= kPaintEveryMs)
        letEventsThrough();
    stopIfCancelled();
}

void LoadProgressWindow::wait() {
    letEventsThrough();
    stopIfCancelled();
}

void LoadProgressWindow::reject() {
    if (m_cancelled)
        return;
    // QDialog::reject is not called, so Escape or the close button also leaves the window open
    // until the load stops.
    m_cancelled = true;
    m_cancel->setEnabled(false);
    m_count->setText(QStringLiteral("Cancelando…"));
}

void LoadProgressWindow::letEventsThrough() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, kEventsSliceMs);
    m_sinceEvents.start();
}

void LoadProgressWindow::stopIfCancelled() const {
    if (m_cancelled)
        throw Abort();
}

} // namespace csa
