#pragma once

#include <QPointer>
#include <QTextEdit>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QFontComboBox;
class QTextCharFormat;

class QToolButton;

namespace csa {

enum class FormatIcon;

// Formatting bar of one rich-text editor. Its controls, left to right, with their hints: "Recortar",
// "Copiar", "Colar", "Desfazer", "Fonte", "Tamanho da fonte", "Negrito", "Itálico", "Sublinhado",
// "Alinhar à esquerda", "Centralizar", "Alinhar à direita", "Marcadores", "Cor da fonte". Character formats
// apply to the editor's selection (without one, to the text typed next), paragraph formats to the
// paragraphs of the selection. The controls follow the format at the cursor, and the bar is enabled
// exactly while the editor is. A read-only editor is never changed by the bar.
class TFormatPanel : public QWidget {
    Q_OBJECT
public:
    explicit TFormatPanel(QWidget* parent = nullptr);

    void setEditor(QTextEdit* editor);
    QTextEdit* editor() const { return m_editor; }

    QList<QWidget*> controls() const { return m_controls; } // in bar order

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QString& hint, FormatIcon icon, bool checkable);
    QToolButton* addButton(const QString& name, const QString& hint, bool checkable);
    void addControl(QWidget* control, const QString& name, const QString& hint);
    bool editable() const;
    void mergeFormat(const QTextCharFormat& format);
    void setBulleted(bool on);
    void chooseColor();
    void followEditor();
    void followCharFormat(const QTextCharFormat& format);
    void followBlock();
    void followEditorEnabled();

    QPointer<QTextEdit> m_editor;
    QList<QWidget*> m_controls;
    QFontComboBox* m_font = nullptr;
    QComboBox* m_size = nullptr;
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QToolButton* m_underline = nullptr;
    QButtonGroup* m_alignment = nullptr;
    QToolButton* m_bullets = nullptr;
};

} // namespace csa
