/*
 * Builds the data page of the service record window: nine rows of labels, boxes and search
 * buttons, then the shift-time groups and the tab order. A local RowBuilder computes positions in
 * classic pixels, scales them with px and registers each box and button with its input rule. It
 * remembers what it has placed, and later controls on a row take their position from that, so a
 * row has to be built from left to right.
 */
#include "csa/lib/tadoibquery.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/classic_pixels.h"
#include "csa/widgets/tbtnpesquisa.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"
#include "grid_look.h"

#include <QHash>
#include <QLabel>

namespace csa {

namespace {

constexpr int kLabelLeft = 5;
// Boxes start in one column, which leaves 149 classic pixels for the labels that begin at 5.
constexpr int kBoxLeft = 154;
constexpr int kRightEdge = 695; // right edge of the rows, as of the shift-time groups
// With boxes 21 high, a step of 28 leaves 7 classic pixels between rows.
constexpr int kRowHeight = 28;
constexpr int kFirstRowTop = 20;
constexpr int kBoxHeight = 21;
constexpr int kButtonWidth = 23;

// Rows count from 0: row 0 starts at 20 and row 8, the baseline, at 20 + 8 * 28 = 244.
int rowTop(int row) {
    return kFirstRowTop + row * kRowHeight;
}

// Lays out the boxes of the data page in classic pixels and registers each with its input rule.
class RowBuilder {
public:
    // The page is read from the form here, so tshFormulario must exist before a builder is made.
    explicit RowBuilder(TfrmContServAss& form)
        : m_form(form)
        , m_page(form.tshFormulario) {}

    // A bold label, centred on its row.
    QLabel* label(const QString& name, const QString& caption, int left, int row) {
        auto* created = new QLabel(caption, m_page);
        created->setObjectName(name);
        // Bold comes before adjustSize, because bold text is wider and would be cut off in a label
        // sized for the normal font.
        makeBold(created);
        created->adjustSize();
        // The centring works in scaled pixels, since the label's height is already a real one. At
        // a scale of 1, a label 15 high in a box of 21 moves down by 3. Labels are not recorded in
        // m_placed, so nothing can be positioned relative to them.
        created->move(px(left), px(rowTop(row)) + (px(kBoxHeight) - created->height()) / 2);
        return created;
    }

    // Places a box of the page and registers it with its input rule.
    template <typename Box>
    Box* place(Box* box, const QString& name, int left, int row, int width, InputRule rule) {
        // Returning the concrete Box type lets one function serve date, plain and data-bound boxes
        // without a cast at the caller.
        box->setObjectName(name);
        at(box, QRect(left, rowTop(row), width, kBoxHeight));
        m_form.inputControls().add(box, rule);
        return box;
    }

    TDBEdit* box(const QString& name, const QString& field, int left, int row, int width, InputRule rule) {
        auto* created = place(new TDBEdit(m_page), name, left, row, width, rule);
        created->setDataSource(m_form.dtsPadrao);
        created->setDataField(field);
        return created;
    }

    // A box that reaches the right edge of the rows.
    TDBEdit* nameBox(const QString& name, const QString& field, int left, int row, InputRule rule) {
        // The width is what remains up to the edge: a box starting at 430 becomes 695 - 430 = 265
        // wide.
        return box(name, field, left, row, kRightEdge - left, rule);
    }

    // A search button for `codeBox`, placed right of `beside` (the code box unless given).
    TBtnPesquisa* search(const QString& name, const QString& title, const QString& emptyText,
                         QWidget* codeBox, RecordSet* dataSet, InputRule rule,
                         const QWidget* beside = nullptr) {
        auto* created = new TBtnPesquisa(m_page);
        created->setObjectName(name);
        created->setTitle(title);
        created->setEmptyText(emptyText);
        created->setAssociatedEdit(codeBox);
        created->setDataSet(dataSet);
        // QRect::right is the last pixel inside the rectangle, left + width - 1. A code box at 154
        // with width 100 ends at 253, so its button starts at 256 and ends at 278, and a name box
        // placed with after starts at 283.
        const QRect left = m_placed.value(beside ? beside : codeBox);
        at(created, QRect(left.right() + 3, left.top(), kButtonWidth, kBoxHeight));
        m_form.inputControls().add(created, rule);
        return created;
    }

    // Left edge of a box that follows `control` on its row.
    int after(const QWidget* control) const { return m_placed.value(control).right() + 5; }

private:
    // Both records are needed: the scaled geometry goes to the widget, the classic one to
    // m_placed. Reading positions back from the widget would mix the two units and scale a
    // neighbour twice.
    void at(QWidget* control, const QRect& classic) {
        control->setGeometry(px(classic));
        m_placed.insert(control, classic);
    }

    TfrmContServAss& m_form;
    QWidget* m_page;
    // A control that was never placed yields a null rectangle, whose right is -1, so after would
    // answer 4 without any error. Place a control before using it as a neighbour.
    QHash<const QWidget*, QRect> m_placed; // in classic pixels
};

} // namespace

// The rows come first because the tab order below needs the finished boxes.
void TfrmContServAss::createDataPage() {
    createReferenceRows();
    createShiftTimeGroups();
    // Tab order of the boxes that take input; name boxes are skipped, the representative's is not.
    const QList<QWidget*> order{depDtServico,  dbeCdFunc,    dbeCdCliente, dbeNrLicUso,
                                dbeCdRepClie,  dbeNmRepClie, dbeNrProp,    dbeNrVersProp,
                                dbeCdTipoServ, dbeCdProjeto, dbeCdBaseLine};
    // Each call links one neighbouring pair, so the eleven boxes take ten calls, starting with the
    // date and the employee code.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The data source and the search data sets are handed over as pointers here and must have been
// created before. The widgets belong to the page as their parent and outlive the local builder.
void TfrmContServAss::createReferenceRows() {
    RowBuilder rows(*this);
    using Rule = InputRule;

    lblDtServico =
        rows.label(QStringLiteral("lblDtServico"), QStringLiteral("Data do Serviço"), kLabelLeft, 0);
    depDtServico = rows.place(new TDateEditPlus(tshFormulario), QStringLiteral("depDtServico"), kBoxLeft, 0,
                              100, Rule::InsertOnly);
    // A plain line edit without a data field: depDtServicoChange writes the weekday into it when
    // the date changes.
    edtDiaSemana = rows.place(new QLineEdit(tshFormulario), QStringLiteral("edtDiaSemana"), 259, 0, 100,
                              Rule::DisplayOnly);
    lblInclusao = rows.label(QStringLiteral("lblInclusao"), QStringLiteral("Inclusão"), 372, 0);
    dbeInclusao =
        rows.nameBox(QStringLiteral("dbeInclusao"), QStringLiteral("DTINCLUSAO"), 430, 0, Rule::DisplayOnly);

    lblFuncionario =
        rows.label(QStringLiteral("lblFuncionario"), QStringLiteral("Funcionário"), kLabelLeft, 1);
    dbeCdFunc =
        rows.box(QStringLiteral("dbeCdFunc"), QStringLiteral("CDFUNC"), kBoxLeft, 1, 100, Rule::InsertOnly);
    // In every row the search button gets the same rule as its code box, so the two accept input
    // under the same conditions. Keep them equal when changing one.
    btpFuncionario = rows.search(QStringLiteral("btpFuncionario"), QStringLiteral("Funcionário"),
                                 QStringLiteral("Não há funcionário cadastrado."), dbeCdFunc, qryFuncionario,
                                 Rule::InsertOnly);
    dbeNmFunc = rows.nameBox(QStringLiteral("dbeNmFunc"), QStringLiteral("NMFUNC"),
                             rows.after(btpFuncionario), 1, Rule::DisplayOnly);

    lblCliente = rows.label(QStringLiteral("lblCliente"), QStringLiteral("Cliente"), kLabelLeft, 2);
    // The box is bound to NRINSJURCLIE, while the server calls take the client from CDCLIENTE.
    // What is typed here is therefore not the client key itself.
    dbeCdCliente = rows.box(QStringLiteral("dbeCdCliente"), QStringLiteral("NRINSJURCLIE"), kBoxLeft, 2, 130,
                            Rule::InsertOnly);
    btpCliente =
        rows.search(QStringLiteral("btpCliente"), QStringLiteral("Cliente"),
                    QStringLiteral("Não há cliente cadastrado."), dbeCdCliente, qryCliente, Rule::InsertOnly);
    dbeNmCliente = rows.nameBox(QStringLiteral("dbeNmCliente"), QStringLiteral("NMFANTCLIE"),
                                rows.after(btpCliente), 2, Rule::DisplayOnly);

    lblLicUso =
        rows.label(QStringLiteral("lblLicUso"), QStringLiteral("Filial (Licença  de Uso)"), kLabelLeft, 3);
    dbeNrLicUso = rows.box(QStringLiteral("dbeNrLicUso"), QStringLiteral("NRLICENCAUSO"), kBoxLeft, 3, 100,
                           Rule::InsertOnly);
    btpLicUso =
        rows.search(QStringLiteral("btpLicUso"), QStringLiteral("Filial (Licença de Uso)"),
                    QStringLiteral("Não há filial (licença de uso) cadastrada para o cliente informado."),
                    dbeNrLicUso, qryLicUso, Rule::InsertOnly);
    dbeNmLicUso = rows.nameBox(QStringLiteral("dbeNmLicUso"), QStringLiteral("NMFANTLUSO"),
                               rows.after(btpLicUso), 3, Rule::DisplayOnly);

    lblRepClie =
        rows.label(QStringLiteral("lblRepClie"), QStringLiteral("Representante do Cliente"), kLabelLeft, 4);
    dbeCdRepClie = rows.box(QStringLiteral("dbeCdRepClie"), QStringLiteral("CDINTECLIE"), kBoxLeft, 4, 25,
                            Rule::EditAndInsert);
    btpRepClie = rows.search(QStringLiteral("btpRepClie"), QStringLiteral("Representante do Cliente"),
                             QStringLiteral("Não há representante do cliente cadastrado."), dbeCdRepClie,
                             qryRepClie, Rule::EditAndInsert);
    // The name accepts input here, unlike the other name boxes, and so has its own place in the
    // tab order. The fixed width reaches the common edge: the box starts at 208, and 208 + 487 =
    // 695.
    dbeNmRepClie = rows.box(QStringLiteral("dbeNmRepClie"), QStringLiteral("NMINTCLIENTE"),
                            rows.after(btpRepClie), 4, 487, Rule::EditAndInsert);

    lblProposta = rows.label(QStringLiteral("lblProposta"), QStringLiteral("Proposta"), kLabelLeft, 5);
    dbeNrProp = rows.box(QStringLiteral("dbeNrProp"), QStringLiteral("NRPROPOSKOV"), kBoxLeft, 5, 100,
                         Rule::InsertOnly);
    dbeNrVersProp = rows.box(QStringLiteral("dbeNrVersProp"), QStringLiteral("NRVERPROPKOV"),
                             rows.after(dbeNrProp), 5, 30, Rule::InsertOnly);
    // The button serves the proposal number but stands right of the version box, which ends at
    // 287. It therefore starts at 290; without the last argument it would start at 256 and cover
    // the version box.
    btpProposta = rows.search(QStringLiteral("btpProposta"), QStringLiteral("Proposta"),
                              QStringLiteral("Não existe agenda cadastrada."), dbeNrProp, cdsProposta,
                              Rule::InsertOnly, dbeNrVersProp);
    dbeRefProposKov = rows.nameBox(QStringLiteral("dbeRefProposKov"), QStringLiteral("DSREFEPROPOSKOV"),
                                   rows.after(btpProposta), 5, Rule::DisplayOnly);

    lblTipoServ = rows.label(QStringLiteral("lblTipoServ"), QStringLiteral("Tipo de Serviço"), kLabelLeft, 6);
    dbeCdTipoServ = rows.box(QStringLiteral("dbeCdTipoServ"), QStringLiteral("CDTIPOSERV"), kBoxLeft, 6, 40,
                             Rule::EditAndInsert);
    btpTipoServ = rows.search(QStringLiteral("btpTipoServ"), QStringLiteral("Tipo de Serviço"),
                              QStringLiteral("Não há tipo de serviço cadastrado."), dbeCdTipoServ,
                              cdsTipoServ, Rule::EditAndInsert);
    dbeNmTipoServ = rows.nameBox(QStringLiteral("dbeNmTipoServ"), QStringLiteral("NMTIPOSERV"),
                                 rows.after(btpTipoServ), 6, Rule::DisplayOnly);

    lblProjeto = rows.label(QStringLiteral("lblProjeto"), QStringLiteral("Projeto"), kLabelLeft, 7);
    dbeCdProjeto = rows.box(QStringLiteral("dbeCdProjeto"), QStringLiteral("CDPROJETO"), kBoxLeft, 7, 100,
                            Rule::EditAndInsert);
    btpProjeto = rows.search(QStringLiteral("btpProjeto"), QStringLiteral("Projeto"),
                             QStringLiteral("Não há projeto cadastrado para o cliente informado."),
                             dbeCdProjeto, cdsPesqProjeto, Rule::EditAndInsert);
    // The width fits the start that follows from a 100 wide code box: 283 + 412 = 695. If the code
    // box changes its width, this number has to change with it.
    dbeNmProjeto = rows.box(QStringLiteral("dbeNmProjeto"), QStringLiteral("NMPROJETO"),
                            rows.after(btpProjeto), 7, 412, Rule::DisplayOnly);

    lblBaseLine = rows.label(QStringLiteral("lblBaseLine"), QStringLiteral("Baseline"), kLabelLeft, 8);
    dbeCdBaseLine = rows.box(QStringLiteral("dbeCdBaseLine"), QStringLiteral("NRBASELINEPR"), kBoxLeft, 8,
                             100, Rule::EditAndInsert);
    // The only search row without a name box, so the button ends the row.
    btpBaseLine = rows.search(QStringLiteral("btpBaseLine"), QStringLiteral("Baseline"),
                              QStringLiteral("Não há baseline cadastrada para o projeto informado."),
                              dbeCdBaseLine, cdsPesqBaseline, Rule::EditAndInsert);
}

} // namespace csa
