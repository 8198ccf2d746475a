/*
 * A right-aligned box for decimal numbers in the widget's locale, without group separators.
 * Reading, writing and validating share numberLocale(), so they agree on the decimal sign. Typed
 * text is normalised when the focus leaves, by parsing it and writing it back with m_decimals
 * places.
 */
#include "csa/widgets/tnumberedit.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QKeyEvent>

namespace csa {

TNumberEdit::TNumberEdit(QWidget* parent)
    : TEdit(parent)
    , m_validator(new QDoubleValidator(this)) {
    m_validator->setNotation(QDoubleValidator::StandardNotation);
    updateValidator();
    setValidator(m_validator);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TNumberEdit::setDecimals(int decimals) {
    m_decimals = qMax(0, decimals);
    updateValidator();
}

double TNumberEdit::GetNumber() const {
    bool ok = false;
    const double number = numberLocale().toDouble(text().trimmed(), &ok);
    // Empty or unreadable text counts as 0, so a caller cannot tell it from a typed zero.
    return ok ? number : 0.0;
}

void TNumberEdit::setNumber(double number) {
    // With 2 decimals and a comma locale, 3.14159 becomes "3,14".
    setText(numberLocale().toString(number, 'f', m_decimals));
}

void TNumberEdit::focusOutEvent(QFocusEvent* event) {
    const QString typed = text().trimmed();
    bool ok = false;
    const double number = numberLocale().toDouble(typed, &ok);
    // Done before the base handler, which may emit exited, so listeners find the final text: "2,5"
    // is already "2,50" with 2 decimals. Text that is no number, such as a lone minus sign, is
    // cleared.
    if (ok)
        setNumber(number);
    else if (!typed.isEmpty())
        clear();
    TEdit::focusOutEvent(event);
}

// The box takes no thousands separator, so a typed point (the decimal key of many numeric keypads) can
// only mean the decimal separator of the locale.
void TNumberEdit::keyPressEvent(QKeyEvent* event) {
    const QString separator = numberLocale().decimalPoint();
    if (event->text() != QLatin1String(".") || separator == QLatin1String(".")) {
        TEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent typed(event->type(), event->key(), event->modifiers(), separator, event->isAutoRepeat(),
                    ushort(event->count()));
    TEdit::keyPressEvent(&typed);
    // The base class handled a copy, so its verdict is carried back to the real event, which
    // decides whether the key goes on to the parent.
    event->setAccepted(typed.isAccepted());
}

void TNumberEdit::changeEvent(QEvent* event) {
    // The validator holds its own copy of the locale and has to be given the new one.
    if (event->type() == QEvent::LocaleChange)
        updateValidator();
    TEdit::changeEvent(event);
}

QLocale TNumberEdit::numberLocale() const {
    QLocale numbers = locale();
    numbers.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return numbers;
}

void TNumberEdit::updateValidator() {
    m_validator->setDecimals(m_decimals);
    m_validator->setLocale(numberLocale());
}

} // namespace csa
