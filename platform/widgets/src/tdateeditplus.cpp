/*
 * A masked day/month/year box that turns its text into a QDate and back. Each text change
 * recolours the text and emits dateChanged, with a null date while the input is incomplete or
 * impossible. The date is not stored: date() parses the shown text on each call, and the validity,
 * weekday and colour methods build on it.
 */
#include "csa/widgets/tdateeditplus.h"

#include "csa/lib/consiste.h"

#include <QApplication>
#include <algorithm>

namespace csa {

namespace {

const QChar kDateSeparator = QLatin1Char('/');
constexpr int kDigits = 8;

} // namespace

TDateEditPlus::TDateEditPlus(QWidget* parent)
    : TMaskEdit(parent)
    , m_weekDays{QStringLiteral("Domingo"), QStringLiteral("Segunda"), QStringLiteral("Terça"),
                 QStringLiteral("Quarta"),  QStringLiteral("Quinta"),  QStringLiteral("Sexta"),
                 QStringLiteral("Sábado")} {
    setEditMask(QStringLiteral("99/99/9999;0; "));
    connect(this, &QLineEdit::textChanged, this, [this] {
        updateTextColor();
        Q_EMIT dateChanged(date());
    });
}

QString TDateEditPlus::text() const {
    QString digits = displayText();
    // Without the slashes the text is padded or cut to eight characters, so the day, month and
    // year keep fixed positions: "31/12/2024" gives "31122024".
    digits.remove(kDateSeparator);
    return digits.leftJustified(kDigits, QLatin1Char(' '), true);
}

QDate TDateEditPlus::date() const {
    const QString digits = text();
    // A blank left in any position yields a null date here, before toInt could read a half-typed
    // year as a small number.
    if (!std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.isDigit(); }))
        return {};
    const QDate date(digits.mid(4, 4).toInt(), digits.mid(2, 2).toInt(), digits.left(2).toInt());
    return date.isValid() ? date : QDate();
}

void TDateEditPlus::setDate(QDate date) {
    if (date.isValid())
        setText(date.toString(QStringLiteral("dd/MM/yyyy")));
    else
        clear();
}

bool TDateEditPlus::isEmptyText() const {
    return text().trimmed().isEmpty();
}

bool TDateEditPlus::isValidDate() const {
    return date().isValid();
}

void TDateEditPlus::check() {
    // An empty box passes, so a date is optional as far as this check goes.
    if (isEmptyText() || isValidDate())
        return;
    setFocus();
    Consiste::MensErro(QStringLiteral("\"%1\" não é uma data válida.").arg(displayText().trimmed()));
}

void TDateEditPlus::setWeekDays(const QStringList& names) {
    m_weekDays = names;
}

QString TDateEditPlus::weekDayName() const {
    const QDate shown = date();
    if (!shown.isValid())
        return {};
    // Qt counts Monday as 1 up to Sunday as 7, while the names start at Sunday; 7 % 7 = 0 picks
    // the first. A list that is too short gives an empty string.
    return m_weekDays.value(shown.dayOfWeek() % 7);
}

void TDateEditPlus::setValidDateColor(const QColor& color) {
    m_validDateColor = color;
    updateTextColor();
}

void TDateEditPlus::updateTextColor() {
    const QColor normal = QApplication::palette(this).color(QPalette::Active, QPalette::Text);
    const QColor wanted = isValidDate() ? m_validDateColor : normal;
    QPalette colours = palette();
    // Runs on each text change, so an unchanged colour skips the palette update.
    if (colours.color(QPalette::Active, QPalette::Text) == wanted)
        return;
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::Text, wanted);
    setPalette(colours);
}

} // namespace csa
