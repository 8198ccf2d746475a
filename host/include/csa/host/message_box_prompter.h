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

private:
    Prompter* m_previous;
};

} // namespace csa::host
