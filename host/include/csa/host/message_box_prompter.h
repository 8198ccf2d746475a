#pragma once

#include "csa/lib/prompts.h"

namespace csa::host {

// The host's prompt service: every error, information, warning and question of the platform and the screen
// as a modal message box over the active window. Installs itself on construction and puts the previous
// prompter back on destruction.
class MessageBoxPrompter : public Prompter {
public:
    MessageBoxPrompter();
    ~MessageBoxPrompter() override;
    MessageBoxPrompter(const MessageBoxPrompter&) = delete;
    MessageBoxPrompter& operator=(const MessageBoxPrompter&) = delete;

    void error(const QString& text) override;                       // critical icon, title "Erro"
    void information(const QString& text) override;                 // title "Informação"
    void warning(const QString& text) override;                     // title "Aviso"
    Answer question(const QString& text, Buttons buttons) override; // "Sim"/"Não" or "OK"/"Cancelar"
    // Qt's own save dialog (in Portuguese), asking before it replaces a file.
    QString saveFileName(const QString& caption, const QString& suggestedPath, const QString& filters,
                         QString* chosenFilter) override;
    // A window-modal progress dialog with "Cancelar", shown once the work takes a moment.
    std::unique_ptr<Progress> progress(const QString& text, qint64 total) override;

private:
    Prompter* m_previous;
};

} // namespace csa::host
