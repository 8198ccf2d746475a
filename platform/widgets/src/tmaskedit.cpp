/*
 * A line edit with a classic edit mask: the mask becomes a Qt input mask, value() strips it from
 * the shown text and setValue() formats text with it.
 */
#include "csa/widgets/tmaskedit.h"

namespace csa {

TMaskEdit::TMaskEdit(QWidget* parent)
    : TEdit(parent) {}

void TMaskEdit::setEditMask(const QString& classicMask) {
    if (classicMask == m_mask.text())
        return;
    // Read while the old mask still applies, so the content can be formatted again under the new
    // one.
    const QString shown = value();
    m_mask = EditMask(classicMask);
    setInputMask(m_mask.toQtInputMask());
    setValue(shown);
}

QString TMaskEdit::value() const {
    return m_mask.isEmpty() ? text() : m_mask.strip(displayText());
}

void TMaskEdit::setValue(const QString& value) {
    setText(m_mask.format(value));
    if (!m_mask.isEmpty())
        setCursorPosition(0); // masked input overwrites from the first position
}

} // namespace csa
