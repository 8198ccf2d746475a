/*
 * Drives the activities page of the service record window. connectActivitiesPage ties handlers to
 * the controls, grids and data set fields, so all of these must exist before it runs. Leaving the
 * date limit panel reloads the project activities of the current record. A double click in either
 * source grid ends in Cli_kov01503::CriaAtivCSA, provided the record is pending. Stored one-letter
 * codes become screen texts through small tables and the message catalog, and for general
 * activities the texts are turned back into codes.
 */
#include "csa/activities/service_record_key.h"
#include "csa/activities/tfrmativcsa.h"
#include "csa/contracts/calls.h"
#include "csa/data/datetime.h"
#include "csa/lib/tadoibquery.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <array>
#include <functional>
#include <utility>

namespace csa {

namespace {

// Kinds of general activity and the catalog keys of their texts.
constexpr std::array<std::pair<const char*, const char*>, 3> kGeneralKinds{
    {{"A", "almoco"}, {"O", "outros"}, {"S", "saida"}}};
// Billed flags of an activity and the catalog keys of their texts.
constexpr std::array<std::pair<const char*, const char*>, 2> kBilledFlags{{{"S", "sim"}, {"N", "nao"}}};

// N is deduced from the table, so the three-entry and the two-entry table share this lookup. With
// kGeneralKinds the code "O" yields the catalog text of "outros".
template <std::size_t N>
QString mappedText(const TMessages& catalog, const std::array<std::pair<const char*, const char*>, N>& map,
                   const QString& code) {
    for (const auto& [stored, key] : map) {
        if (code == QLatin1String(stored))
            return catalog.Msg(QString::fromLatin1(key));
    }
    // An empty or unlisted code shows as blank, not as the raw code.
    return {};
}

bool isPending(RecordSet& servPres) {
    return servPres.field(QStringLiteral("IDSITSERVPREST")).asString() == QLatin1String("P");
}

// Start and end of an activity: the short date and the long time of the interface language (pt_BR),
// joined by one blank.
QString activityTimeText(const Field& field) {
    // The set is asked first, so that no value is read without a current row. A value of 5 March
    // 2024, 14:07:09 comes out as "05/03/2024 14:07:09".
    if (field.recordSet()->isEmpty() || field.isNull())
        return {};
    const QDateTime value = field.asDateTime();
    return value.date().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
           value.time().toString(QStringLiteral("HH:mm:ss"));
}

// Where a double click in a grid counts: anywhere, or only over a row, which becomes the current row.
enum class DoubleClickArea { Anywhere, OverRows };

// Runs `handler` on every double click in a grid within `area`.
class DoubleClickWatcher : public QObject {
public:
    // The grid becomes the parent and deletes the watcher along with itself, which is why callers
    // create one with new and keep no pointer.
    DoubleClickWatcher(TDBGrid* grid, DoubleClickArea area, std::function<void()> handler)
        : QObject(grid)
        , m_grid(grid)
        , m_area(area)
        , m_handler(std::move(handler)) {
        // A scrolling view receives its mouse events on the viewport, so a filter on the grid
        // itself would miss the clicks. It also makes the event position fit indexAt, which
        // expects viewport coordinates.
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick)
            guard([this, event] { doubleClicked(static_cast<QMouseEvent*>(event)->position().toPoint()); });
        // The base filter returns false, so the grid still gets the double click after the handler
        // has run.
        return QObject::eventFilter(watched, event);
    }

private:
    void doubleClicked(const QPoint& position) {
        if (m_area == DoubleClickArea::OverRows) {
            // The blank area below the last row gives an invalid index and ends here. Otherwise
            // the view's row number is used directly as the record position, which relies on the
            // grid showing records in data set order.
            const QModelIndex row = m_grid->indexAt(position);
            if (!row.isValid() || !m_grid->dataSet())
                return;
            m_grid->dataSet()->moveTo(row.row());
        }
        m_handler();
    }

    TDBGrid* m_grid;
    DoubleClickArea m_area;
    std::function<void()> m_handler;
};

// Runs `handler` when the focus moves from inside `container` to another control of its window. A
// check that kept the focus inside (an invalid date) leaves nothing.
class FocusExitWatcher : public QObject {
public:
    FocusExitWatcher(QWidget* container, std::function<void()> handler)
        : QObject(container)
        , m_container(container)
        , m_handler(std::move(handler)) {
        // The focus is read afresh instead of taken from the signal, because another slot may
        // already have moved it back inside. A null focus (application deactivated) or one in
        // another window, such as a dialog, does not count as leaving.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
            QWidget* focus = QApplication::focusWidget();
            if (old && m_container->isAncestorOf(old) && focus && !m_container->isAncestorOf(focus) &&
                focus->window() == m_container->window())
                guard(m_handler);
        });
    }

private:
    QWidget* m_container;
    std::function<void()> m_handler;
};

} // namespace

void TfrmContServAss::connectActivitiesPage() {
    connect(ckbAtivFut, &QCheckBox::toggled, this, guarded([this](bool) { ckbAtivFutClick(); }));
    connect(depAtivFut, &TDateEditPlus::exited, this, guarded([this] { depAtivFutExit(); }));
    new FocusExitWatcher(panAtivFut, [this] { panAtivFutExit(); });
    // The page entry runs this window's handler instead of the base's plain page switch.
    disconnect(mnuAtividades, &QAction::triggered, this, nullptr);
    // This must follow the disconnect, which drops all connections from this signal to the window
    // and would take the new one too.
    connect(mnuAtividades, &QAction::triggered, this, guarded([this](bool) { mnuAtividadesClick(); }));
    new DoubleClickWatcher(dbgAtivProj, DoubleClickArea::Anywhere, [this] { dbgAtivProjDblClick(); });
    new DoubleClickWatcher(dbgAtivGer, DoubleClickArea::OverRows, [this] { dbgAtivGerDblClick(); });
    connectCommand(sbtOK, mnuConfirmarCSA, &TfrmContServAss::sbtOKClick);

    qryAtivGer->setGetText(QStringLiteral("IDATIVGERALCSA"), [this](const Field& field, bool display) {
        return qryAtivGerIDATIVGERALCSAGetText(field, display);
    });
    qryAtivGer->setSetText(QStringLiteral("IDATIVGERALCSA"), [this](Field& field, const QString& text) {
        qryAtivGerIDATIVGERALCSASetText(field, text);
    });
    cdsAtivCSA->setGetText(QStringLiteral("IDCSAFATURADA"), [this](const Field& field, bool display) {
        return cdsAtivCSAIDCSAFATURADAGetText(field, display);
    });
    cdsAtivCSA->setGetText(QStringLiteral("DTHRINIAPROCSA"), [this](const Field& field, bool display) {
        return cdsAtivCSADTHRINIAPROCSAGetText(field, display);
    });
    cdsAtivCSA->setGetText(QStringLiteral("DTHRFIMAPROCSA"), [this](const Field& field, bool display) {
        return cdsAtivCSADTHRFIMAPROCSAGetText(field, display);
    });
}

void TfrmContServAss::ckbAtivFutClick() {
    // Unticking also empties the date, so that the next reload in panAtivFutExit runs without a
    // limit.
    if (!ckbAtivFut->isChecked())
        depAtivFut->setDate(QDate());
    depAtivFut->setEnabled(ckbAtivFut->isChecked());
}

void TfrmContServAss::depAtivFutExit() {
    depAtivFut->check();
}

// Queries the server again each time the focus leaves the panel, whether or not the limit changed.
// An invalid or empty date is passed on as a null QDateTime.
void TfrmContServAss::panAtivFutExit() {
    const ServiceRecordKey key = currentServiceRecordKey(*cdsServPres);
    const QDate limit = depAtivFut->date();
    calls::GetAtivProj(*netContServAss, this, key.F,
                       cdsServPres->field(QStringLiteral("CDPROJETO")).asString(),
                       cdsServPres->field(QStringLiteral("NRBASELINEPR")).asString(),
                       limit.isValid() ? wallClock(limit) : QDateTime(), *cdsAtivProj, calls::Busy::Skip);
}

void TfrmContServAss::mnuAtividadesClick() {
    showPageFromMenu(tshAtiv);
}

// The grid is watched with DoubleClickArea::Anywhere, so a click beside the rows acts on the
// current record. The empty check covers the case where there is none.
void TfrmContServAss::dbgAtivProjDblClick() {
    if (!cdsAtivProj->isEmpty() && isPending(*cdsServPres))
        Cli_kov01503::CriaAtivCSA(QStringLiteral("PROJETO"));
}

// A general activity (lunch, travel, leave) of a pending CSA is entered like a schedule item.
void TfrmContServAss::dbgAtivGerDblClick() {
    if (!qryAtivGer->isEmpty() && isPending(*cdsServPres))
        Cli_kov01503::CriaAtivCSA(QStringLiteral("GERAIS"));
}

QString TfrmContServAss::qryAtivGerIDATIVGERALCSAGetText(const Field& field, bool) const {
    return mappedText(msgPadrao, kGeneralKinds, field.asString());
}

// Reverse of the GetText handler: the text is compared with the catalog texts, so the text of
// "almoco" stores "A". A text that matches none leaves the field unchanged.
void TfrmContServAss::qryAtivGerIDATIVGERALCSASetText(Field& field, const QString& text) const {
    for (const auto& [stored, key] : kGeneralKinds) {
        if (text == msgPadrao.Msg(QString::fromLatin1(key))) {
            field.setAsString(QString::fromLatin1(stored));
            return;
        }
    }
}

QString TfrmContServAss::cdsAtivCSAIDCSAFATURADAGetText(const Field& field, bool) const {
    return mappedText(msgPadrao, kBilledFlags, field.asString());
}

QString TfrmContServAss::cdsAtivCSADTHRINIAPROCSAGetText(const Field& field, bool) const {
    return activityTimeText(field);
}

QString TfrmContServAss::cdsAtivCSADTHRFIMAPROCSAGetText(const Field& field, bool) const {
    return activityTimeText(field);
}

} // namespace csa
