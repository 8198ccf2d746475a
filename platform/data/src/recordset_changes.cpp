/*
 * Turns the row logs into a packet of changes, and can either accept those changes as the new
 * baseline or undo them. Accepting and undoing both build a new row list without the dropped rows.
 * The current row is therefore followed by its new physical index, which becomes a position again
 * only after visible has been rebuilt.
 */
#include "recordset_impl.h"
#include "row_values.h"

#include <algorithm>

namespace csa {

using detail::RowData;

namespace {

QVariantList valuesOf(const RowData& row, const std::vector<FieldType>& types) {
    QVariantList values;
    values.reserve(qsizetype(types.size()));
    for (size_t i = 0; i < types.size(); ++i)
        values.append(detail::storedValue(row, int(i), types[i]));
    return values;
}

// Needs an entry with a log. An insert has no original and a delete has only that. A modify has
// the full original, but current holds just the changed values, in step with changed: if field 2
// of three goes from 5 to 7, changed is [2] and current is [7].
RowChange changeOf(const RowEntry& entry, const std::vector<FieldType>& types) {
    RowChange change;
    if (entry.log->inserted) {
        change.kind = RowChange::Kind::Insert;
        for (int i = 0; i < int(types.size()); ++i)
            change.changed.append(i);
        change.current = valuesOf(entry.values, types);
        return change;
    }
    change.original = valuesOf(entry.baseValues(), types);
    if (entry.log->deleted) {
        change.kind = RowChange::Kind::Delete;
        return change;
    }
    change.kind = RowChange::Kind::Modify;
    for (int i = 0; i < int(types.size()); ++i) {
        if (!entry.values.sameValue(i, entry.baseValues())) {
            change.changed.append(i);
            change.current.append(detail::storedValue(entry.values, i, types[size_t(i)]));
        }
    }
    return change;
}

} // namespace

ChangePacket RecordSet::changePacket() const {
    std::vector<const RowEntry*> logged;
    for (const RowEntry& entry : d->rows) {
        if (entry.log)
            logged.push_back(&entry);
    }
    // Storage order does not tell when rows changed. If the last row was logged before the first
    // one, it must also come first in the packet.
    std::sort(logged.begin(), logged.end(),
              [](const RowEntry* a, const RowEntry* b) { return a->log->sequence < b->log->sequence; });
    QList<RowChange> changes;
    for (const RowEntry* entry : logged)
        changes.append(changeOf(*entry, d->types));
    return ChangePacket::make(d->fields, changes);
}

// A row counts once, however many edits were posted to it.
int RecordSet::changeCount() const {
    return int(
        std::count_if(d->rows.begin(), d->rows.end(), [](const RowEntry& entry) { return bool(entry.log); }));
}

void RecordSet::mergeChangeLog() {
    std::vector<RowEntry> kept;
    kept.reserve(d->rows.size());
    const int currentRow = d->currentPhysical();
    int newCurrent = -1;
    for (size_t i = 0; i < d->rows.size(); ++i) {
        RowEntry& entry = d->rows[i];
        if (entry.isDeleted())
            continue;
        // The size before the push is the row's new physical index: with row 1 of four deleted,
        // current row 3 becomes 2.
        if (int(i) == currentRow)
            newCurrent = int(kept.size());
        entry.log.reset();
        kept.push_back(std::move(entry));
    }
    d->rows = std::move(kept);
    d->rebuildVisible();
    d->current = newCurrent < 0 ? d->current : d->visibleIndexOf(newCurrent);
}

void RecordSet::cancelUpdates() {
    if (d->state == State::Inactive)
        return;
    // An unposted insert has no log yet, so without this the loop below would keep it as a stored
    // row.
    cancel();
    const int currentRow = d->currentPhysical();
    const bool currentSurvives =
        currentRow >= 0 && !(d->rows[size_t(currentRow)].log && d->rows[size_t(currentRow)].log->inserted);
    std::vector<RowEntry> restored;
    restored.reserve(d->rows.size());
    int newCurrent = -1;
    for (size_t i = 0; i < d->rows.size(); ++i) {
        RowEntry& entry = d->rows[i];
        if (entry.log && entry.log->inserted)
            continue;
        if (int(i) == currentRow)
            newCurrent = int(restored.size());
        // A row that was only deleted has no base; dropping its log is enough to bring it back.
        if (entry.log && entry.log->base.isValid())
            entry.values = std::move(entry.log->base);
        entry.log.reset();
        restored.push_back(std::move(entry));
    }
    d->rows = std::move(restored);
    d->rebuildVisible();
    // Stay on the current row when it survives, else on the row now at its position.
    int row = currentSurvives ? d->visibleIndexOf(newCurrent) : -1;
    // Even a surviving row can be missing from visible, as its restored values may fail the
    // filter.
    const bool moved = row < 0;
    if (moved)
        row = d->visible.empty() ? -1 : std::clamp(d->current, 0, int(d->visible.size()) - 1);
    const bool hadRow = d->current >= 0;
    d->current = row;
    d->bof = d->eof = d->visible.empty();
    d->notify(&RecordSet::rowsReset);
    d->notify(&RecordSet::currentChanged);
    if (moved && (hadRow || row >= 0))
        d->runHook(afterScroll);
}

} // namespace csa
