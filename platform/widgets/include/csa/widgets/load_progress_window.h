#pragma once

#include "csa/lib/load_progress.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QPushButton;

namespace csa {

// The busy indicator of a long list: a modal window over the form with the count loaded so far
// ("Carregando… 120.000 registros") and "Cancelar"; Escape and closing the window cancel too. While it is
// up no input reaches another window, so the painting it lets happen cannot run the screen's commands.
class LoadProgressWindow : public QDialog, public LoadProgress {
    Q_OBJECT
public:
    explicit LoadProgressWindow(QWidget* over = nullptr);

    void advance(qint64 rows) override;
    void wait() override;

    bool isCancelled() const { return m_cancelled; }
    QLabel* countLabel() const { return m_count; }
    QPushButton* cancelButton() const { return m_cancel; }

    static QString countText(qint64 rows);
    static LoadProgressFactory factory(); // a window over the form's window, for setLoadProgressFactory

    void reject() override; // the user's cancel: the load stops at its next step

private:
    void letEventsThrough();
    void stopIfCancelled() const;

    QLabel* m_count = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_cancelled = false;
    QElapsedTimer m_sinceEvents; // invalid until the first advance
};

} // namespace csa
