/*
 * Edits a definition file as plain text in a modal dialog, with toolbar commands to save, check,
 * reload and close. Checking parses the current text, and saving goes through the same check
 * before it touches the file. The document's modified flag is the shared state: loading and saving
 * clear it, while reloading and closing read it to decide whether to ask.
 */
#include "report_editor.h"

#include "csa/lib/guard.h"
#include "csa/lib/prompts.h"
#include "csa/report/report_definition.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

namespace csa::report {

ReportEditor::ReportEditor(const QString& path, QWidget* parent)
    : QDialog(parent)
    , m_path(path) {
    setObjectName(QStringLiteral("frmDesenhoRelatorio"));
    setWindowTitle(QStringLiteral("Definição do relatório - %1").arg(QFileInfo(path).fileName()));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(bar);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("memDefinicao"));
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_text, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblSituacao"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    // `work` is captured by copy because the parameter is gone once the constructor ends, while
    // the action may fire much later.
    const auto command = [this, bar](const QString& name, const QString& text, const QKeySequence& keys,
                                     const std::function<void()>& work) {
        auto* action = bar->addAction(text);
        action->setObjectName(name);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, [work] { guard(work); });
    };
    command(QStringLiteral("actSalvar"), QStringLiteral("Salvar"), QKeySequence::Save, [this] { save(); });
    command(QStringLiteral("actVerificar"), QStringLiteral("Verificar"), QKeySequence(Qt::Key_F9),
            [this] { check(); });
    command(QStringLiteral("actRecarregar"), QStringLiteral("Recarregar"), QKeySequence(Qt::Key_F5),
            [this] { reload(); });
    command(QStringLiteral("actFechar"), QStringLiteral("Fechar"), QKeySequence(), [this] { reject(); });
    resize(900, 700);
    // Comes last because it fills m_text and m_status, which must exist by then.
    load();
}

// A file that can't be opened gives an empty text without a message, and the status line shows its
// path either way.
void ReportEditor::load() {
    QFile file(m_path);
    m_text->setPlainText(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
    m_text->document()->setModified(false);
    m_status->setText(QFileInfo(m_path).absoluteFilePath());
}

// The parsed definition is thrown away; only the exception matters. Errors of other types pass
// through to the caller.
bool ReportEditor::check() {
    try {
        parseDefinition(m_text->toPlainText(), m_path);
    } catch (const DefinitionError& fault) {
        showFault(fault.line(), fault.message());
        return false;
    }
    m_status->setText(QStringLiteral("Definição sem erros."));
    return true;
}

void ReportEditor::showFault(int line, const QString& message) {
    m_status->setText(message);
    if (line > 0) {
        QTextCursor cursor(m_text->document()->findBlockByNumber(line - 1));
        m_text->setTextCursor(cursor);
    }
    m_text->setFocus();
    prompter().error(message);
}

bool ReportEditor::save() {
    if (!check())
        return false;
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves the previous definition intact.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_text->toPlainText().toUtf8()) < 0 ||
        !file.commit()) {
        prompter().error(
            QStringLiteral("Não foi possível gravar \"%1\": %2").arg(m_path, file.errorString()));
        return false;
    }
    m_text->document()->setModified(false);
    // Stays set until the dialog is destroyed, even if the text is changed again and those changes
    // are dropped.
    m_saved = true;
    m_status->setText(QStringLiteral("Gravado em %1.").arg(QFileInfo(m_path).absoluteFilePath()));
    return true;
}

void ReportEditor::reload() {
    if (m_text->document()->isModified() &&
        prompter().question(QStringLiteral("Descartar as alterações e recarregar o arquivo?"),
                            Buttons::YesNo) != Answer::Yes)
        return;
    load();
}

// Escape and the window's close button also arrive here, not just the toolbar command. Yes with a
// failed save keeps the dialog open, so the text isn't lost; any other answer closes without
// saving. The dialog result is Rejected even after a save, so callers must ask saved().
void ReportEditor::reject() {
    if (m_text->document()->isModified()) {
        const Answer answer =
            prompter().question(QStringLiteral("Salvar as alterações da definição?"), Buttons::YesNo);
        if (answer == Answer::Yes && !save())
            return;
    }
    QDialog::reject();
}

} // namespace csa::report
