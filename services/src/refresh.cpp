#include "csa/filter/filtro_calls.h"
#include "csa/lib/busy.h"
#include "csa/services/tfrmcontservass.h"

#include <utility>

namespace csa {

namespace {

// The fields that find the same CSA again in a list read afresh.
const QString kRowKey = QStringLiteral("CDEMPRESA;CDFUNC;CDCLIENTE;NRLICENCAUSO;DTSERVPREST");

// Holds a record set's after-scroll handler back for a block and runs it once at the end, for the row
// the block left current, unless the block failed.
class OneAfterScroll {
public:
    explicit OneAfterScroll(RecordSet& set)
        : m_set(set)
        , m_handler(std::exchange(set.afterScroll, {})) {}
    ~OneAfterScroll() {
        if (m_handler) // the block failed before run()
            m_set.afterScroll = std::move(m_handler);
    }
    OneAfterScroll(const OneAfterScroll&) = delete;
    OneAfterScroll& operator=(const OneAfterScroll&) = delete;

    void run() {
        m_set.afterScroll = std::exchange(m_handler, {});
        if (m_set.afterScroll)
            m_set.afterScroll(m_set);
    }

private:
    RecordSet& m_set;
    RecordSet::Hook m_handler;
};

} // namespace

// Reads the list again with the filter last applied and returns to the same CSA; when it is gone, the
// first row stays current. The page on screen, activities included, is loaded once, for that row.
void TfrmContServAss::sbtVerificarClick() {
    const BusyScope busy(this, BusyReading);
    QVariantList remembered;
    for (const QString& name : kRowKey.split(QLatin1Char(';')))
        remembered << cdsServPres->field(name).displayText();

    OneAfterScroll afterScroll(*cdsServPres);
    Cli_kov01501::GetServPresFiltro(*this);
    cdsServPres->locate(kRowKey, remembered);
    afterScroll.run();
}

} // namespace csa
