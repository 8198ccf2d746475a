// A stand-in for the screen module, built in three flavours: one whose IniProc opens a child window of the
// host's frame, one whose IniProc lets an error out (which a real module must never do), one without IniProc.

#include "csa/data/errors.h"
#include "csa/forms/host_frame.h"

#include <QPointer>
#include <QWidget>

namespace {

int entryCalls = 0;

} // namespace

// How often IniProc ran; the test reads it through its own handle on the same library.
extern "C" Q_DECL_EXPORT int csaStubEntryCalls() {
    return entryCalls;
}

#if defined(CSA_STUB_OPENS)
extern "C" Q_DECL_EXPORT void IniProc() {
    ++entryCalls;
    static QPointer<QWidget> window;
    if (!window) {
        window = new QWidget;
        window->setObjectName(QStringLiteral("frmStub"));
        window->setWindowTitle(QStringLiteral("Tela de teste"));
    }
    csa::HostFrame::addChildWindow(window);
}
#elif defined(CSA_STUB_THROWS)
extern "C" Q_DECL_EXPORT void IniProc() {
    ++entryCalls;
    throw csa::Error(QStringLiteral("Falha simulada no módulo."));
}
#endif
