/*
 * Builds the entry group of the activity dialog inside panDados, which the base class provides.
 * Two helpers make the date and hour boxes, so the start and the end row behave alike. Each widget
 * gets a parent when it is created, and Qt deletes it together with that parent.
 */
#include "csa/activities/tfrmativcsa.h"
#include "csa/forms/box_color.h"
#include "csa/widgets/classic_pixels.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tnumberedit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace csa {

namespace {

// The 0 keeps the ":" out of the value and the blank after it stands for a position not typed, so
// 08:30 is read as "0830", the form that hour_value works on.
const QString kHourMask = QStringLiteral("!99:99;0; ");
constexpr int kDateWidth = 100;
constexpr int kHourWidth = 50;

QLabel* label(QWidget* parent, const QString& name, const QString& caption) {
    auto* created = new QLabel(caption, parent);
    created->setObjectName(name);
    return created;
}

TDateEditPlus* dateField(QWidget* parent, const QString& name) {
    auto* field = new TDateEditPlus(parent);
    field->setObjectName(name);
    field->setWeekDays({QStringLiteral("Domingo"), QStringLiteral("Segunda"), QStringLiteral("Terça"),
                        QStringLiteral("Quarta"), QStringLiteral("Quinta"), QStringLiteral("Sexta"),
                        QStringLiteral("Sábado")});
    field->setValidDateColor(Qt::blue);
    field->setFixedWidth(px(kDateWidth));
    // The colour only marks the box as required; checkEntries is what refuses an empty one.
    setBoxColor(field, requiredEntryColor());
    return field;
}

TMaskEdit* hourField(QWidget* parent, const QString& name) {
    auto* field = new TMaskEdit(parent);
    field->setObjectName(name);
    field->setEditMask(kHourMask);
    // The ":" counts here: "08:30" has five characters, although its value has four.
    field->setMaxLength(5);
    field->setFixedWidth(px(kHourWidth));
    setBoxColor(field, requiredEntryColor());
    return field;
}

} // namespace

void TfrmAtivCSA::createDataGroup() {
    auto* area = new QVBoxLayout(panDados);
    area->setContentsMargins(0, 0, 0, 0);
    grbDados = new QGroupBox(panDados);
    grbDados->setObjectName(QStringLiteral("grbDados"));
    area->addWidget(grbDados);

    auto* grid = new QGridLayout(grbDados);
    lblData = label(grbDados, QStringLiteral("lblData"), QStringLiteral("Data"));
    lblHorario = label(grbDados, QStringLiteral("lblHorario"), QStringLiteral("Horário"));
    lblInicial = label(grbDados, QStringLiteral("lblInicial"), QStringLiteral("Inicial"));
    lblFinal = label(grbDados, QStringLiteral("lblFinal"), QStringLiteral("Final"));
    lblPerc = label(grbDados, QStringLiteral("lblPerc"), QStringLiteral("Percentual"));
    depInic = dateField(grbDados, QStringLiteral("depInic"));
    medHrInic = hourField(grbDados, QStringLiteral("medHrInic"));
    depFin = dateField(grbDados, QStringLiteral("depFin"));
    medHrFin = hourField(grbDados, QStringLiteral("medHrFin"));
    // The box gets no colour here, because FormCreate chooses it by the activity kind.
    nbePerc = new TNumberEdit(grbDados);
    nbePerc->setObjectName(QStringLiteral("nbePerc"));
    nbePerc->setDecimals(2);
    nbePerc->setFixedWidth(px(kHourWidth + 20));

    // Column 0 holds the row captions, so the headings start at column 1.
    grid->addWidget(lblData, 0, 1);
    grid->addWidget(lblHorario, 0, 2);
    grid->addWidget(lblInicial, 1, 0);
    grid->addWidget(depInic, 1, 1);
    grid->addWidget(medHrInic, 1, 2);
    grid->addWidget(lblFinal, 2, 0);
    grid->addWidget(depFin, 2, 1);
    grid->addWidget(medHrFin, 2, 2);
    grid->addWidget(lblPerc, 3, 0);
    grid->addWidget(nbePerc, 3, 1);
    // The empty column 3 takes the spare width and keeps the fixed-width boxes together on the
    // left.
    grid->setColumnStretch(3, 1);

    // Each call continues the chain from the box before it, so the calls must stay in this order.
    setTabOrder(depInic, medHrInic);
    setTabOrder(medHrInic, depFin);
    setTabOrder(depFin, medHrFin);
    setTabOrder(medHrFin, nbePerc);
}

} // namespace csa
