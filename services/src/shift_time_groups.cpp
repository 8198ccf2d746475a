/*
 * Builds the two side-by-side groups on the data page that show the entry and exit of two shifts
 * with a total, one group for the served times and one for the billed times. Each group comes from
 * a short-lived builder that creates the group box first, hangs every control on it and stores the
 * pointers in a ShiftTimeBoxes. MostraHorarios and the two total routines write through those
 * pointers, so the groups must exist before any times are shown.
 */
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/classic_pixels.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tmaskedit.h"
#include "grid_look.h"

#include <QGroupBox>
#include <QLabel>

namespace csa {

namespace {

// Design positions, passed through px() before they reach Qt. Inside a group a shift's date box at
// 195 ends at 195 + 87 = 282 and its time box at 287 ends at 327, within the width of 344.
constexpr int kGroupTop = 300;
constexpr int kGroupWidth = 344;
constexpr int kGroupHeight = 132;
constexpr int kBoxHeight = 21;
constexpr int kDateWidth = 87;
constexpr int kTimeWidth = 40;

// Builds one group; every control is display-only, named after its role and the group's suffix.
class GroupBuilder {
public:
    GroupBuilder(TfrmContServAss& form, QString suffix, ShiftTimeBoxes& boxes)
        : m_form(form)
        , m_suffix(std::move(suffix))
        , m_boxes(boxes) {}

    void build(const QString& caption, int left) {
        // Must come first: label(), date() and time() all take this box as their parent, which
        // also makes it their owner.
        m_boxes.grbHorario = new QGroupBox(caption, m_form.tshFormulario);
        m_boxes.grbHorario->setObjectName(QStringLiteral("grbHorario") + m_suffix);
        m_boxes.grbHorario->setGeometry(px(QRect(left, kGroupTop, kGroupWidth, kGroupHeight)));
        // Bold is set before any label exists, so adjustSize() in label() measures the caption in
        // the font it is shown in.
        makeBold(m_boxes.grbHorario);
        m_boxes.lblTur1 = label(QStringLiteral("lblTur1"), QStringLiteral("1º Turno"), 55, 17);
        m_boxes.lblTur2 = label(QStringLiteral("lblTur2"), QStringLiteral("2º Turno"), 195, 13);
        m_boxes.lblEnt1 = label(QStringLiteral("lblEnt1"), QStringLiteral("Entrada"), 5, 41);
        m_boxes.lblSai1 = label(QStringLiteral("lblSai1"), QStringLiteral("Saída"), 5, 69);
        m_boxes.depDtEnt1 = date(QStringLiteral("depDtEnt1"), 55, 38);
        m_boxes.medHrEnt1 = time(QStringLiteral("medHrEnt1"), 147, 38);
        m_boxes.depDtSai1 = date(QStringLiteral("depDtSai1"), 55, 66);
        m_boxes.medHrSai1 = time(QStringLiteral("medHrSai1"), 147, 66);
        m_boxes.depDtEnt2 = date(QStringLiteral("depDtEnt2"), 195, 38);
        m_boxes.medHrEnt2 = time(QStringLiteral("medHrEnt2"), 287, 38);
        m_boxes.depDtSai2 = date(QStringLiteral("depDtSai2"), 195, 66);
        m_boxes.medHrSai2 = time(QStringLiteral("medHrSai2"), 287, 66);
        m_boxes.lblTotal = label(QStringLiteral("lblTotal"), QStringLiteral("Total"), 202, 107);
        // A plain line edit rather than a masked one: the totals can be negative, such as "-1:30",
        // or run past two hour digits, which 99:99 cannot hold.
        m_boxes.medTotal = new QLineEdit(m_boxes.grbHorario);
        place(m_boxes.medTotal, QStringLiteral("medTotal"), 263, 104, 65);
    }

private:
    QLabel* label(const QString& role, const QString& caption, int left, int top) {
        auto* created = new QLabel(caption, m_boxes.grbHorario);
        created->setObjectName(role + m_suffix);
        created->move(px(QPoint(left, top)));
        created->adjustSize();
        return created;
    }

    TDateEditPlus* date(const QString& role, int left, int top) {
        auto* created = new TDateEditPlus(m_boxes.grbHorario);
        place(created, role, left, top, kDateWidth);
        return created;
    }

    TMaskEdit* time(const QString& role, int left, int top) {
        auto* created = new TMaskEdit(m_boxes.grbHorario);
        // The 0 in the second part keeps the colon out of the value, which matches showShiftTime:
        // 08:30 is handed over as 0830.
        created->setEditMask(QStringLiteral("!99:99;0; "));
        place(created, role, left, top, kTimeWidth);
        return created;
    }

    // The boxes keep the ordinary font inside the bold group.
    void place(QLineEdit* box, const QString& role, int left, int top, int width) {
        box->setObjectName(role + m_suffix);
        QFont normal = box->font();
        normal.setBold(false);
        box->setFont(normal);
        box->setGeometry(px(QRect(left, top, width, kBoxHeight)));
        // All boxes of a group pass through here, so a box added to build() must too, or it misses
        // the display-only rule.
        m_form.inputControls().add(box, InputRule::DisplayOnly);
    }

    TfrmContServAss& m_form;
    QString m_suffix;
    ShiftTimeBoxes& m_boxes;
};

} // namespace

void TfrmContServAss::createShiftTimeGroups() {
    // The first group ends at 5 + 344 = 349 and the second starts at 354, a gap of 5. The suffix
    // keeps object names apart: depDtEnt1Pont and depDtEnt1Serv.
    GroupBuilder(*this, QStringLiteral("Pont"), horarioPont).build(QStringLiteral("Horário de Serviço"), 5);
    GroupBuilder(*this, QStringLiteral("Serv"), horarioServ)
        .build(QStringLiteral("Horário de Faturamento"), 354);
}

} // namespace csa
