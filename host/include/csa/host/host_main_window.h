#pragma once

#include <QMainWindow>
#include <memory>

class QLabel;
class QMdiArea;

namespace csa::host {

class BusyMark;
class ScreenModule;

// The host's frame window "CSA": the screens open as child windows of its MDI area (it is the HostFrame
// while it lives). Menu "Serviços" opens the screen "Controle de Serviços Associados" and ends the program
// ("Sair"); menu "Janela" arranges and closes the child windows. The status bar shows the signed-on
// operator and server and the busy mark.
class HostMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostMainWindow(ScreenModule& module, QWidget* parent = nullptr);
    ~HostMainWindow() override;

    QMdiArea* mdiArea() const { return m_mdiArea; }

    void openScreen();  // the menu entry of the screen
    void showSession(); // operator and server of csa::currentSession() in the status bar

protected:
    // Closes every child window first; a child that refuses keeps the frame open.
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createStatusBar();

    ScreenModule& m_module;
    QMdiArea* m_mdiArea;
    QLabel* m_session = nullptr;
    std::unique_ptr<BusyMark> m_busyMark;
};

} // namespace csa::host
