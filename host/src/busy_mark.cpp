/*
 * Shows that the program is busy, by a bold text in the status bar and a wait cursor. The object
 * listens to BusyIndicator from its construction to its destruction; busyOn and busyOff share
 * m_cursorSet, which keeps the setting and restoring of the cursor paired.
 */
#include "csa/host/busy_mark.h"

#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>

namespace csa::host {
namespace {

QString markText() {
    return QStringLiteral("Aguarde...");
}

} // namespace

BusyMark::BusyMark(QStatusBar* statusBar)
    : m_mark(new QLabel(statusBar)) {
    m_mark->setObjectName(QStringLiteral("lblAguarde"));
    QFont font = m_mark->font();
    font.setBold(true);
    m_mark->setFont(font);
    // Room for the text while it is off, so that switching it on needs no new layout before the paint.
    m_mark->setMinimumWidth(m_mark->fontMetrics().horizontalAdvance(markText()) + 2 * m_mark->margin() + 8);
    statusBar->addPermanentWidget(m_mark);
    BusyIndicator::addListener(this);
}

BusyMark::~BusyMark() {
    BusyIndicator::removeListener(this);
    if (m_cursorSet)
        QGuiApplication::restoreOverrideCursor();
}

void BusyMark::busyOn(QObject*, int) {
    // Qt keeps override cursors on a stack. A second busyOn in a row pushes nothing, so the one
    // restore in busyOff is enough.
    if (!m_cursorSet)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorSet = true;
    showText(markText());
}

void BusyMark::busyOff() {
    if (m_cursorSet)
        QGuiApplication::restoreOverrideCursor();
    m_cursorSet = false;
    showText(QString());
}

void BusyMark::showText(const QString& text) {
    if (!m_mark)
        return;
    m_mark->setText(text);
    // repaint draws at once; update would wait for the event loop, which stands still while work
    // blocks this thread.
    m_mark->repaint();
}

} // namespace csa::host
