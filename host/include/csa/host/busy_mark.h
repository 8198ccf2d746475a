#pragma once

#include "csa/lib/busy.h"

#include <QPointer>

class QLabel;
class QStatusBar;

namespace csa::host {

// The host's busy indicator: while it is on, the wait cursor and the mark "Aguarde..." in the frame's
// status bar. The mark is painted at once, so it is seen during the synchronous call that follows.
// Listens from construction to destruction; switches the cursor back if it is destroyed while on.
class BusyMark : public BusyListener {
public:
    explicit BusyMark(QStatusBar* statusBar);
    ~BusyMark() override;
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

    void busyOn(QObject* form, int kind) override;
    void busyOff() override;

    bool isShown() const { return m_cursorSet; }
    QLabel* mark() const { return m_mark; }

private:
    void showText(const QString& text);

    QPointer<QLabel> m_mark;
    bool m_cursorSet = false;
};

} // namespace csa::host
