#include "csa/contracts/calls.h"
#include "csa/contracts/layouts.h"
#include "csa/lib/orvane.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbrichedit.h"

#include <QVariantList>
#include <optional>

// Saving a new CSA. The insertion is sent from the before-post hook, while the record is still being
// inserted: a refusal of the server aborts the post, so the user keeps everything typed and can mend it;
// nothing of it is stored. Once stored, the post completes and the list is read again with the new CSA
// current.
namespace csa {

namespace {

// The fields that find the new CSA in the list read afresh.
const QStringList kListKey{QStringLiteral("CDEMPRESA"), QStringLiteral("CDFUNC"), QStringLiteral("CDCLIENTE"),
                           QStringLiteral("NRLICENCAUSO"), QStringLiteral("DTSERVPREST")};

// The current row of `set`, being inserted, as the change packet of one inserted row.
ChangePacket insertionPacket(RecordSet& set) {
    RowChange change;
    change.kind = RowChange::Kind::Insert;
    for (int i = 0; i < set.fieldCount(); ++i) {
        change.changed.append(i);
        change.current.append(set.field(i).value());
    }
    return ChangePacket::make(set.fields(), {change});
}

QVariantList keyValues(RecordSet& list) {
    QVariantList values;
    for (const QString& name : kListKey)
        values << list.field(name).value();
    return values;
}

bool sameKey(RecordSet& list, int row, const QVariantList& key, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant value = list.valueAt(row, list.fieldIndex(kListKey[i]));
        if (QString::compare(value.toString(), key[i].toString(), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// The list stands on the first CSA with the new one's key. When the employee has other CSAs at the client
// on that day, the new one, whose number the server gave last, is the last of them in the list's order.
void moveToNewest(RecordSet& list, const QVariantList& key) {
    const int first = list.recNo();
    if (first < 0 || !sameKey(list, first, key, key.size()))
        return;
    const qsizetype withoutBranch = key.size() - 1;
    int newest = first;
    for (int row = first + 1; row < list.recordCount() && sameKey(list, row, key, withoutBranch); ++row) {
        if (sameKey(list, row, key, key.size()))
            newest = row;
    }
    if (newest != first)
        list.moveTo(newest);
}

} // namespace

// The base window's insert, then the data page of the new record.
void TfrmContServAss::sbtIncluirClick() {
    TfrmPadrao::sbtIncluirClick();
    if (cdsServPres->state() == RecordSet::State::Insert)
        CarregaPagina();
}

// The description goes with the CSA when one was typed; its row names the CSA by the record's key.
void TfrmContServAss::gravaInclusao() {
    std::optional<ChangePacket> description;
    if (cdsDescServPres->state() == RecordSet::State::Insert) {
        dbrDescServ->commitText();
        if (!cdsDescServPres->field(QStringLiteral("DSSERVPREST")).isNull()) {
            for (const char* name : {"CDCLIENTE", "DTSERVPREST", "CDEMPRESA", "CDFUNC"})
                cdsDescServPres->field(QLatin1String(name))
                    .setValue(cdsServPres->field(QLatin1String(name)).value());
            description = insertionPacket(*cdsDescServPres);
        }
    }
    calls::SetServPres(*netContServAss, this, insertionPacket(*cdsServPres),
                       description ? &*description : nullptr);
    m_inclusaoGravada = true;
}

// After the post of a stored insertion.
void TfrmContServAss::mostraInclusao() {
    m_inclusaoGravada = false;
    cdsServPres->mergeChangeLog();
    if (cdsDescServPres->state() == RecordSet::State::Insert &&
        !cdsDescServPres->field(QStringLiteral("DSSERVPREST")).isNull()) {
        cdsDescServPres->post();
        cdsDescServPres->mergeChangeLog();
    } else {
        cdsDescServPres->cancel();
    }
    Orvane::AtualizaLocalCache({QStringLiteral("SERVPREST")});
    const QVariantList key = keyValues(*cdsServPres);
    sbtVerificarClick();
    moveToNewest(*cdsServPres, key);
}

// A new CSA has no description yet: an empty row to type it into.
void TfrmContServAss::novaDescricao() {
    cdsDescServPres->loadPacket(DataPacket::fromRows(layouts::cdsDescServPres(), {}));
    cdsDescServPres->append();
}

} // namespace csa
