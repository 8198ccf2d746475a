#pragma once

#include "csa/widgets/tmaskedit.h"

#include <QColor>
#include <QDate>
#include <QStringList>

namespace csa {

// Date box: a masked edit for dd/mm/yyyy that may be left empty. A date counts only when all
// eight digits are typed and form a real calendar date (a two-digit year is incomplete). Valid dates are
// drawn in the valid-date colour (blue), anything else in the normal text colour.
class TDateEditPlus : public TMaskEdit {
    Q_OBJECT
    Q_PROPERTY(QStringList weekDays READ weekDays WRITE setWeekDays)
    Q_PROPERTY(QColor validDateColor READ validDateColor WRITE setValidDateColor)
public:
    explicit TDateEditPlus(QWidget* parent = nullptr);

    // The date shown; a null QDate (the zero date) when the box is empty or the date is not valid.
    QDate date() const;
    void setDate(QDate date); // a null date empties the box

    // The digits without separators, always 8 characters: ddmmyyyy, a blank for every missing digit.
    // (Hides QLineEdit::text(), which keeps the separators.)
    QString text() const;

    bool isEmptyText() const; // nothing typed: only blanks and separators
    bool isValidDate() const;

    // The box's own check: a non-empty text that is not a valid date takes the focus, is reported through
    // the prompt service ("\"31/02/2008\" não é uma data válida.") and aborts (throws csa::Abort).
    void check();

    // Names of the week days, Sunday first.
    QStringList weekDays() const { return m_weekDays; }
    void setWeekDays(const QStringList& names);
    QString weekDayName() const; // "" when there is no valid date

    QColor validDateColor() const { return m_validDateColor; }
    void setValidDateColor(const QColor& color);

Q_SIGNALS:
    void dateChanged(QDate date); // on every change of the text; a null date when none is valid

private:
    void updateTextColor();

    QStringList m_weekDays;
    QColor m_validDateColor = Qt::blue;
};

} // namespace csa
