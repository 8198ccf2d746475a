/*
 * Builds the main window: an MDI area for the screens, the menus and a status bar with the session
 * and the busy mark. The constructor registers the MDI area with HostFrame and the destructor
 * takes it back. Menu actions lead to the screen module, to the MDI area's own slots or to close,
 * where closeEvent lets a sub-window keep the program open.
 */
#include "csa/host/host_main_window.h"

#include "csa/forms/host_frame.h"
#include "csa/host/busy_mark.h"
#include "csa/host/screen_module.h"
#include "csa/net/session.h"
#include "csa/widgets/classic_pixels.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>

namespace csa::host {
namespace {

QAction* addEntry(QMenu* menu, const char* objectName, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(objectName));
    return action;
}

QMenu* addMenu(QMenuBar* bar, const char* objectName, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(QLatin1String(objectName));
    return menu;
}

// 1024 × 720 classic pixels, within the screen's free area.
QSize openingSize() {
    // Width and height are bounded separately: a wanted size of 1024 × 720 on a free area of 1366
    // × 700 becomes 1024 × 700. Without a primary screen the wanted size stands.
    const QSize wanted = px(QSize(1024, 720));
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? wanted.boundedTo(screen->availableSize()) : wanted;
}

} // namespace

HostMainWindow::HostMainWindow(ScreenModule& module, QWidget* parent)
    : QMainWindow(parent)
    , m_module(module)
    , m_mdiArea(new QMdiArea(this)) {
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("CSA"));
    m_mdiArea->setObjectName(QStringLiteral("mdiPrincipal"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    createMenus();
    createStatusBar();
    resize(openingSize());
    HostFrame::setMdiArea(m_mdiArea);
}

HostMainWindow::~HostMainWindow() {
    // Only this window's own registration is taken back; an area that was registered later by
    // someone else stays.
    if (HostFrame::mdiArea() == m_mdiArea)
        HostFrame::setMdiArea(nullptr);
}

// Connects directly to m_mdiArea, so it must run after that member is set.
void HostMainWindow::createMenus() {
    menuBar()->setObjectName(QStringLiteral("mnuPrincipal"));
    QMenu* services = addMenu(menuBar(), "mnuServicos", QStringLiteral("&Serviços"));
    connect(addEntry(services, "mnuControleServAss", QStringLiteral("&Controle de Serviços Associados")),
            &QAction::triggered, this, &HostMainWindow::openScreen);
    services->addSeparator();
    QAction* quit = addEntry(services, "mnuSair", QStringLiteral("Sai&r"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* windows = addMenu(menuBar(), "mnuJanela", QStringLiteral("&Janela"));
    connect(addEntry(windows, "mnuCascata", QStringLiteral("&Cascata")), &QAction::triggered, m_mdiArea,
            &QMdiArea::cascadeSubWindows);
    connect(addEntry(windows, "mnuLadoALado", QStringLiteral("&Lado a lado")), &QAction::triggered, m_mdiArea,
            &QMdiArea::tileSubWindows);
    connect(addEntry(windows, "mnuFecharTodas", QStringLiteral("&Fechar todas")), &QAction::triggered,
            m_mdiArea, &QMdiArea::closeAllSubWindows);
}

void HostMainWindow::createStatusBar() {
    statusBar()->setObjectName(QStringLiteral("stbPrincipal"));
    m_session = new QLabel(statusBar());
    m_session->setObjectName(QStringLiteral("lblSessao"));
    statusBar()->addWidget(m_session);
    // The mark is a member, so it is destroyed before the QMainWindow base deletes the status bar
    // that owns its label.
    m_busyMark = std::make_unique<BusyMark>(statusBar());
}

void HostMainWindow::openScreen() {
    m_module.open();
}

// Takes the values from the current session as it is now, so it has to be called after the sign-on
// and again if the session changes.
void HostMainWindow::showSession() {
    const Session& session = currentSession();
    m_session->setText(QStringLiteral("Operador: %1    Servidor: %2:%3")
                           .arg(session.operatorCode, session.host)
                           .arg(session.port));
}

// Each sub-window is asked to close first and may refuse. Visibility decides, not the length of
// the list, because a closed sub-window can still be listed while hidden or waiting for deletion.
// With three open and one refusing, the program stays open with that one, while the other two are
// already gone.
void HostMainWindow::closeEvent(QCloseEvent* event) {
    m_mdiArea->closeAllSubWindows();
    const QList<QMdiSubWindow*> open = m_mdiArea->subWindowList();
    const bool refused =
        std::any_of(open.cbegin(), open.cend(), [](const QMdiSubWindow* w) { return w->isVisible(); });
    if (refused)
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

} // namespace csa::host
