#include "csa/lib/consiste.h"
#include "csa/lib/hours.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tmaskedit.h"

#include <QLineEdit>
#include <cmath>

namespace csa {

namespace {

// One shift time into its date box (the day, time dropped) and its time box (HH:MM, empty when the
// field is).
void showShiftTime(RecordSet& horario, const QString& field, TDateEditPlus* date, TMaskEdit* time) {
    const QDateTime value = horario.field(field).asDateTime();
    date->setDate(value.date());
    time->setValue(value.isNull() ? QString() : hours::hourMinute(value).remove(QLatin1Char(':')));
}

// The boxes of one group from the fields ending in `suffix` ("TUR" served, "FAT" billed).
void showGroup(RecordSet& horario, const ShiftTimeBoxes& boxes, const QString& suffix) {
    showShiftTime(horario, QStringLiteral("DTHRENTR1") + suffix, boxes.depDtEnt1, boxes.medHrEnt1);
    showShiftTime(horario, QStringLiteral("DTHRSAID1") + suffix, boxes.depDtSai1, boxes.medHrSai1);
    showShiftTime(horario, QStringLiteral("DTHRENTR2") + suffix, boxes.depDtEnt2, boxes.medHrEnt2);
    showShiftTime(horario, QStringLiteral("DTHRSAID2") + suffix, boxes.depDtSai2, boxes.medHrSai2);
}

// The served time of one shift in milliseconds. A shift with only its entry or only its exit is
// incomplete and counts nothing: reading the missing time as the zero date would add or take away more
// than a century. A complete shift whose exit lies before its entry counts negative, so that the total
// shows the fault as a negative duration ("-1:30") instead of hiding it.
qint64 servedMs(RecordSet& horario, const QString& entry, const QString& exit) {
    const QDateTime from = horario.field(entry).asDateTime();
    const QDateTime to = horario.field(exit).asDateTime();
    return from.isNull() || to.isNull() ? 0 : hours::msBetween(from, to);
}

// The nearest whole number to fraction × 60, an exact half going to the even one. The product is
// rounded to a double, which can land on k.5 when the exact product lies just beside it; the rounding
// error (exact through fma) then decides the side, and only a true half goes to the even minute.
double minutesHalfEven(double fraction) {
    const double product = fraction * 60.0;
    if (std::fabs(product - std::trunc(product)) != 0.5)
        return std::round(product);
    const double error = std::fma(fraction, 60.0, -product);
    if (error != 0.0)
        return error > 0.0 ? std::ceil(product) : std::floor(product);
    return 2.0 * std::round(product / 2.0);
}

// Hours and fractions of an hour as "h:mm", minutes rounded half to even; "0:00" unless positive. The
// fraction (value less its whole hours) is exact in double precision.
QString billedText(double hoursValue) {
    if (!(hoursValue > 0))
        return QStringLiteral("0:00");
    double whole = std::floor(hoursValue);
    double minutes = minutesHalfEven(hoursValue - whole);
    if (minutes >= 60.0) {
        whole += 1.0;
        minutes = 0.0;
    }
    return QString::number(whole, 'f', 0) + QLatin1Char(':') +
           Consiste::Ajusta(QString::number(minutes, 'f', 0), 2);
}

} // namespace

void TfrmContServAss::MostraHorarios() {
    showGroup(*cdsHorario, horarioPont, QStringLiteral("TUR"));
    showGroup(*cdsHorario, horarioServ, QStringLiteral("FAT"));
    CalculaHoraPont();
    CalculaHoraServ();
}

// Exact millisecond arithmetic; seconds and milliseconds are dropped from the shown total.
void TfrmContServAss::CalculaHoraPont() {
    const qint64 total =
        servedMs(*cdsHorario, QStringLiteral("DTHRENTR1TUR"), QStringLiteral("DTHRSAID1TUR")) +
        servedMs(*cdsHorario, QStringLiteral("DTHRENTR2TUR"), QStringLiteral("DTHRSAID2TUR"));
    horarioPont.medTotal->setText(hours::durationText(total));
}

void TfrmContServAss::CalculaHoraServ() {
    horarioServ.medTotal->setText(billedText(cdsHorario->field(QStringLiteral("QTHRAPROFATU")).asFloat()));
}

} // namespace csa
