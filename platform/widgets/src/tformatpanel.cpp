/*
 * A formatting toolbar that works on one attached QTextEdit at a time. Its controls change the
 * editor through mergeFormat, setBulleted or direct calls, each after checking that the editor can
 * be used. In the other direction the editor's cursor and format signals drive followCharFormat
 * and followBlock, which set the controls to match the text at the cursor. The panel is enabled
 * just while an enabled editor is attached, which an event filter on the editor keeps up to date.
 */
#include "csa/widgets/tformatpanel.h"

#include "format_icons.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>

namespace csa {

namespace {

const QString kColorHint = QStringLiteral("Cor da fonte");

} // namespace

TFormatPanel::TFormatPanel(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);

    const struct {
        const char* name;
        QString hint;
        FormatIcon icon;
        void (QTextEdit::*run)();
        bool changesText;
    } commands[] = {
        {"sbtRecortar", QStringLiteral("Recortar"), FormatIcon::Cut, &QTextEdit::cut, true},
        {"sbtCopiar", QStringLiteral("Copiar"), FormatIcon::Copy, &QTextEdit::copy, false},
        {"sbtColar", QStringLiteral("Colar"), FormatIcon::Paste, &QTextEdit::paste, true},
        {"sbtDesfazer", QStringLiteral("Desfazer"), FormatIcon::Undo, &QTextEdit::undo, true},
    };
    for (const auto& command : commands) {
        QToolButton* button = addButton(QString::fromLatin1(command.name), command.hint, command.icon, false);
        connect(button, &QToolButton::clicked, this,
                [this, run = command.run, changes = command.changesText] {
                    // Copy needs just an editor, so it also works on a read-only one; cut, paste
                    // and undo change the text and need an editable one.
                    if (changes ? editable() : m_editor != nullptr)
                        (m_editor->*run)();
                });
    }

    m_font = new QFontComboBox(this);
    addControl(m_font, QStringLiteral("cbxFonte"), QStringLiteral("Fonte"));
    // textActivated comes from a choice by the user, not from setCurrentFont, so following the
    // cursor does not reformat the text.
    connect(m_font, &QFontComboBox::textActivated, this, [this](const QString& family) {
        QTextCharFormat format;
        format.setFontFamilies({family});
        mergeFormat(format);
    });

    m_size = new QComboBox(this);
    m_size->setEditable(true);
    m_size->setValidator(new QIntValidator(1, 999, m_size));
    for (const int points : QFontDatabase::standardSizes())
        m_size->addItem(QString::number(points));
    addControl(m_size, QStringLiteral("cbxTamanhoFonte"), QStringLiteral("Tamanho da fonte"));
    connect(m_size, &QComboBox::textActivated, this, [this](const QString& points) {
        const double size = points.toDouble();
        // Text that is no number converts to 0, which is no usable point size.
        if (size <= 0)
            return;
        QTextCharFormat format;
        format.setFontPointSize(size);
        mergeFormat(format);
    });

    // Each row pairs a button with the one character property it switches and with the member that
    // keeps the button for followCharFormat. The glyph is drawn in the style it stands for.
    const struct {
        const char* name;
        QString hint;
        QString glyph;
        void (QFont::*styleGlyph)(bool);
        void (*apply)(QTextCharFormat& format, bool on);
        QToolButton** button;
    } styles[] = {
        {"sbtNegrito", QStringLiteral("Negrito"), QStringLiteral("N"), &QFont::setBold,
         [](QTextCharFormat& format, bool on) { format.setFontWeight(on ? QFont::Bold : QFont::Normal); },
         &m_bold},
        {"sbtItalico", QStringLiteral("Itálico"), QStringLiteral("I"), &QFont::setItalic,
         [](QTextCharFormat& format, bool on) { format.setFontItalic(on); }, &m_italic},
        {"sbtSublinhado", QStringLiteral("Sublinhado"), QStringLiteral("S"), &QFont::setUnderline,
         [](QTextCharFormat& format, bool on) { format.setFontUnderline(on); }, &m_underline},
    };
    for (const auto& style : styles) {
        QToolButton* button = addButton(QString::fromLatin1(style.name), style.hint, true);
        button->setText(style.glyph);
        QFont glyphFont = button->font();
        (glyphFont.*style.styleGlyph)(true);
        button->setFont(glyphFont);
        // A checkable button has already toggled when clicked is emitted, so "on" is the new
        // state. The format carries this single property, so the merge leaves the others alone.
        connect(button, &QToolButton::clicked, this, [this, apply = style.apply](bool on) {
            QTextCharFormat format;
            apply(format, on);
            mergeFormat(format);
        });
        *style.button = button;
    }

    // The group is exclusive by default, and the alignment flag doubles as the button id: left is
    // 1, right 2 and centre 4. idClicked therefore delivers a value that converts straight back to
    // an alignment, and followBlock can look a button up by its flag.
    m_alignment = new QButtonGroup(this);
    const struct {
        const char* name;
        QString hint;
        FormatIcon icon;
        Qt::Alignment alignment;
    } alignments[] = {
        {"sbtAlinharEsquerda", QStringLiteral("Alinhar à esquerda"), FormatIcon::AlignLeft, Qt::AlignLeft},
        {"sbtCentralizar", QStringLiteral("Centralizar"), FormatIcon::AlignCenter, Qt::AlignHCenter},
        {"sbtAlinharDireita", QStringLiteral("Alinhar à direita"), FormatIcon::AlignRight, Qt::AlignRight},
    };
    for (const auto& entry : alignments)
        m_alignment->addButton(addButton(QString::fromLatin1(entry.name), entry.hint, entry.icon, true),
                               int(entry.alignment));
    connect(m_alignment, &QButtonGroup::idClicked, this, [this](int alignment) {
        if (editable())
            m_editor->setAlignment(Qt::Alignment(alignment));
        // The click has already checked the button; if the editor refused the change, this puts
        // the earlier one back.
        followEditor();
    });

    m_bullets =
        addButton(QStringLiteral("sbtMarcadores"), QStringLiteral("Marcadores"), FormatIcon::Bullets, true);
    connect(m_bullets, &QToolButton::clicked, this, &TFormatPanel::setBulleted);

    connect(addButton(QStringLiteral("sbtCorFonte"), kColorHint, FormatIcon::FontColor, false),
            &QToolButton::clicked, this, &TFormatPanel::chooseColor);

    // Added after the last control, the stretch takes the spare width and keeps the controls
    // together at the start.
    layout->addStretch();
    setEnabled(false);
}

QToolButton* TFormatPanel::addButton(const QString& name, const QString& hint, FormatIcon icon,
                                     bool checkable) {
    QToolButton* button = addButton(name, hint, checkable);
    button->setIcon(formatIcon(icon));
    return button;
}

QToolButton* TFormatPanel::addButton(const QString& name, const QString& hint, bool checkable) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setCheckable(checkable);
    // The editor keeps the keyboard focus when a button is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    addControl(button, name, hint);
    return button;
}

void TFormatPanel::addControl(QWidget* control, const QString& name, const QString& hint) {
    control->setObjectName(name);
    control->setToolTip(hint);
    layout()->addWidget(control);
    m_controls.append(control);
}

void TFormatPanel::setEditor(QTextEdit* editor) {
    if (m_editor) {
        // The old editor must lose both the filter and the connections, or its cursor would still
        // change the buttons after another editor is attached.
        m_editor->removeEventFilter(this);
        disconnect(m_editor, nullptr, this, nullptr);
    }
    m_editor = editor;
    if (m_editor) {
        m_editor->installEventFilter(this);
        connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &TFormatPanel::followCharFormat);
        connect(m_editor, &QTextEdit::cursorPositionChanged, this, &TFormatPanel::followBlock);
        connect(m_editor, &QObject::destroyed, this, [this] { setEnabled(false); });
        // Shows the state at the cursor at once, without waiting for its first move.
        followEditor();
    }
    // Outside the block on purpose: a null editor has to disable the panel.
    followEditorEnabled();
}

bool TFormatPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange && watched == m_editor)
        followEditorEnabled();
    return QWidget::eventFilter(watched, event);
}

bool TFormatPanel::editable() const {
    return m_editor && !m_editor->isReadOnly();
}

// Applies the properties set in the format to the selection, or to the text typed next if nothing
// is selected. Properties left unset keep their values, so making mixed fonts bold does not unify
// them. On a read-only editor the controls are reset, since the user's click or choice has already
// changed them.
void TFormatPanel::mergeFormat(const QTextCharFormat& format) {
    if (!editable()) {
        followEditor();
        return;
    }
    QTextCursor cursor = m_editor->textCursor();
    if (cursor.hasSelection())
        cursor.mergeCharFormat(format);
    m_editor->mergeCurrentCharFormat(format);
    // The font and size boxes take the focus when used; this gives it back so typing can go on.
    m_editor->setFocus();
}

void TFormatPanel::setBulleted(bool on) {
    if (!editable()) {
        followEditor();
        return;
    }
    QTextCursor cursor = m_editor->textCursor();
    // Groups the changes to all selected paragraphs into a single undo step.
    cursor.beginEditBlock();
    if (on) {
        QTextListFormat list;
        list.setStyle(QTextListFormat::ListDisc);
        cursor.createList(list);
    } else {
        const QTextDocument* document = m_editor->document();
        // Positions are taken from the lower and upper end of the selection, so the direction in
        // which it was made does not matter. Without a selection both fall in the cursor's block,
        // and the loop runs once.
        const QTextBlock last = document->findBlock(cursor.selectionEnd());
        for (QTextBlock block = document->findBlock(cursor.selectionStart()); block.isValid();
             block = block.next()) {
            if (QTextList* list = block.textList()) {
                list->remove(block);
                // Read after the removal, as an earlier copy would still name the list and put the
                // block back in it. The removal leaves the list's indentation on the block, hence
                // the indent of 0.
                QTextBlockFormat format = block.blockFormat();
                format.setIndent(0);
                QTextCursor(block).setBlockFormat(format);
            }
            // Tested after the work, so the block holding the end of the selection is included.
            if (block == last)
                break;
        }
    }
    cursor.endEditBlock();
    // Sets the bullet button from the text itself, whatever the click left it at.
    followBlock();
}

void TFormatPanel::chooseColor() {
    if (!editable())
        return;
    QColorDialog dialog(m_editor->textColor(), this);
    dialog.setWindowTitle(kColorHint);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Cancelling leaves the text as it was. After acceptance mergeFormat checks the editor again,
    // since the dialog ran an event loop of its own.
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextCharFormat format;
    format.setForeground(dialog.currentColor());
    mergeFormat(format);
}

void TFormatPanel::followCharFormat(const QTextCharFormat& format) {
    const QFont font = format.font();
    {
        // With signals blocked, a font shown for the cursor's position is not announced as a
        // change of the box.
        const QSignalBlocker blocker(m_font);
        m_font->setCurrentFont(font);
    }
    {
        const QSignalBlocker blocker(m_size);
        // A format without an explicit size reports 0, and the resolved font's size is shown
        // instead. Whole sizes print without decimals: 12.0 gives "12" and 10.5 gives "10.5".
        const double points = format.fontPointSize() > 0 ? format.fontPointSize() : font.pointSizeF();
        m_size->setCurrentText(QString::number(points));
    }
    // setChecked does not emit clicked, so these updates do not reach mergeFormat.
    m_bold->setChecked(font.bold());
    m_italic->setChecked(font.italic());
    m_underline->setChecked(font.underline());
}

void TFormatPanel::followEditor() {
    if (!m_editor)
        return;
    followCharFormat(m_editor->currentCharFormat());
    followBlock();
}

void TFormatPanel::followBlock() {
    if (!m_editor)
        return;
    const Qt::Alignment alignment = m_editor->alignment();
    // Reduces the flags to one of the three ids in the group, because button() returns null for
    // any other. Justified text has no button and shows as left.
    const Qt::Alignment shown = alignment.testAnyFlag(Qt::AlignHCenter) ? Qt::AlignHCenter
                                : alignment.testAnyFlags(Qt::AlignRight | Qt::AlignTrailing) ? Qt::AlignRight
                                                                                             : Qt::AlignLeft;
    m_alignment->button(int(shown))->setChecked(true);
    m_bullets->setChecked(m_editor->textCursor().currentList() != nullptr);
}

void TFormatPanel::followEditorEnabled() {
    setEnabled(m_editor && m_editor->isEnabled());
}

} // namespace csa
