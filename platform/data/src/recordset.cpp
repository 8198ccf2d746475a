/*
 * Keeps an in-memory table with a cursor, an edit cycle and a change log. Rows are stored by
 * physical index; visible lists, in order, the physical indexes that are neither deleted nor
 * filtered out, and current is a position in visible. An edit or insert starts from Browse and
 * ends in post or cancel, with editSnapshot holding the values from before an edit. Posting leaves
 * a RowLog on a changed row, and a deleted row that was not new stays in rows, so changes can be
 * reported or undone. Hooks and listeners run between these steps, so several methods check state
 * and current again after them.
 */
#include "csa/data/errors.h"
#include "recordset_impl.h"
#include "row_values.h"

#include <QSet>
#include <algorithm>

namespace csa {

using detail::RowBuilder;
using detail::RowData;

// ---- Impl -------------------------------------------------------------------------------------------

RecordSetImpl::RecordSetImpl(RecordSet& owner, QString setName, FieldDefs layout)
    : q(owner)
    , name(std::move(setName))
    , declared(std::move(layout)) {
    // Names are compared in upper case, so "Code" and "CODE" count as a repeat; the
    // case-insensitive fallback in indexOf could not tell them apart.
    QSet<QString> names;
    for (const FieldDef& def : declared) {
        if (def.name.isEmpty() || names.contains(def.name.toUpper()))
            throw Error(QStringLiteral("Campo '%1' inválido ou repetido em %2.").arg(def.name, name));
        names.insert(def.name.toUpper());
    }
    setFields(declared);
}

void RecordSetImpl::setFields(FieldDefs newFields) {
    // Hooks and masks follow their field by name.
    std::vector<FieldExtras> carried(size_t(newFields.size()));
    // indexOf still searches the old fields here, so this loop must finish before fields and
    // exactIndex are replaced.
    for (qsizetype i = 0; i < newFields.size(); ++i) {
        const int old = indexOf(newFields[i].name);
        if (old >= 0)
            carried[size_t(i)] = extras[size_t(old)];
    }
    fields = std::move(newFields);
    extras = std::move(carried);
    types.clear();
    exactIndex.clear();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        types.push_back(fields[i].type);
        exactIndex.insert(fields[i].name, int(i));
    }
}

// Tries the exact spelling first, then scans without regard to case: for a field "Code", "CODE" is
// found only by the scan. Returns -1 when both fail.
int RecordSetImpl::indexOf(const QString& fieldName) const {
    const auto exact = exactIndex.constFind(fieldName);
    if (exact != exactIndex.constEnd())
        return *exact;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void RecordSetImpl::checkField(int field) const {
    if (field < 0 || field >= fields.size())
        throw Error(QStringLiteral("Campo %1 inexistente em %2.").arg(field).arg(name));
}

// An override set by displayTextAt wins over the current row, so fields can read another row
// without moving the cursor. Null means there is no row to read.
const RowData* RecordSetImpl::rowRead() const {
    const int physical = readOverride >= 0 ? readOverride : currentPhysical();
    return physical >= 0 ? &rows[size_t(physical)].values : nullptr;
}

// Leaves current alone, although its position may now mean another row or none; callers must set
// it afterwards.
void RecordSetImpl::rebuildVisible() {
    visible.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].isDeleted() && (!filtered || passesFilter(rows[i].values)))
            visible.push_back(int(i));
    }
}

int RecordSetImpl::visibleIndexOf(int physical) const {
    const auto it = std::find(visible.begin(), visible.end(), physical);
    return it == visible.end() ? -1 : int(it - visible.begin());
}

// Later rows shift down by one, so larger indexes in visible must follow. With visible 0, 2, 3,
// erasing 2 leaves 0, 2, where 2 is the former row 3. The caller corrects current.
void RecordSetImpl::erasePhysical(int physical) {
    rows.erase(rows.begin() + physical);
    visible.erase(std::remove(visible.begin(), visible.end(), physical), visible.end());
    for (int& index : visible) {
        if (index > physical)
            --index;
    }
}

void RecordSetImpl::checkActive() const {
    if (state == State::Inactive)
        throw Error(QStringLiteral("Operação não permitida: %1 está fechado.").arg(name));
}

void RecordSetImpl::checkEditing() const {
    if (state != State::Edit && state != State::Insert)
        throw Error(QStringLiteral("%1 não está em modo de edição ou inclusão.").arg(name));
}

void RecordSetImpl::setState(RecordSet::State newState) {
    if (state == newState)
        return;
    state = newState;
    notify(&RecordSet::stateChanged, newState);
}

void RecordSetImpl::postPending() {
    if (state == State::Edit || state == State::Insert)
        q.post();
}

void RecordSetImpl::scrollTo(int visibleIndex) {
    if (visibleIndex == current)
        return;
    current = visibleIndex;
    notify(&RecordSet::currentChanged);
    runHook(q.afterScroll);
}

// With rows, only bof is raised; with none, both flags are and current is -1. afterScroll is left
// to the callers.
void RecordSetImpl::resetToFirst() {
    current = visible.empty() ? -1 : 0;
    bof = true;
    eof = visible.empty();
    notify(&RecordSet::rowsReset);
    notify(&RecordSet::currentChanged);
}

// Positions are taken after postPending and beforeInsert, since both may change the rows. With
// visible 0, 2, 5 and current 1, an insert gets physical index 2; the old 2 and 5 become 3 and 6,
// and visible ends as 0, 2, 3, 6 with current still 1. An append goes to the end of storage, past
// hidden rows too.
void RecordSetImpl::insertRow(bool atEnd) {
    checkActive();
    postPending();
    runHook(q.beforeInsert);
    const bool empty = visible.empty();
    const int physical = atEnd || empty ? int(rows.size()) : currentPhysical();
    const int row = atEnd || empty ? int(visible.size()) : current;
    // Where cancel returns to: the formerly current row for an append, or this same position for
    // an insert, which the pushed-down row takes back.
    insertOrigin = atEnd ? current : row;

    RowEntry entry;
    entry.values = RowBuilder::emptyRow(int(fields.size()));
    rows.insert(rows.begin() + physical, std::move(entry));
    for (int& index : visible) {
        if (index >= physical)
            ++index;
    }
    visible.insert(visible.begin() + row, physical);
    current = row;
    bof = eof = false;
    editSnapshot = {};
    notify(&RecordSet::rowInserted, row);
    notify(&RecordSet::currentChanged);
    setState(State::Insert);
    runHook(q.afterInsert);
}

// An empty optional stands for null, which differs from empty bytes: writing empty bytes over a
// null is a change. Writing what is already stored sends no signal.
void RecordSetImpl::writeStored(int field, std::optional<QByteArrayView> stored) {
    RowEntry& entry = rows[size_t(currentPhysical())];
    const bool same = stored ? !entry.values.isNull(field) && entry.values.bytes(field) == *stored
                             : entry.values.isNull(field);
    if (same)
        return;
    entry.values = RowBuilder::withValue(entry.values, field, stored);
    notify(&RecordSet::fieldChanged, field);
    notify(&RecordSet::rowChanged, current);
}

// ---- Structure --------------------------------------------------------------------------------------

RecordSet::RecordSet(QString name, FieldDefs fields, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<RecordSetImpl>(*this, std::move(name), std::move(fields))) {
    setObjectName(d->name);
}

RecordSet::~RecordSet() = default;

const QString& RecordSet::name() const {
    return d->name;
}
const FieldDefs& RecordSet::fields() const {
    return d->fields;
}
int RecordSet::fieldCount() const {
    return int(d->fields.size());
}
int RecordSet::fieldIndex(const QString& name) const {
    return d->indexOf(name);
}

Field RecordSet::field(const QString& name) {
    const int index = d->indexOf(name);
    if (index < 0)
        throw Error(QStringLiteral("Campo '%1' não encontrado em %2.").arg(name, d->name));
    return Field(this, index);
}

Field RecordSet::field(int index) {
    d->checkField(index);
    return Field(this, index);
}

// ---- State ------------------------------------------------------------------------------------------

RecordSet::State RecordSet::state() const {
    return d->state;
}
bool RecordSet::isActive() const {
    return d->state != State::Inactive;
}
bool RecordSet::isEmpty() const {
    return d->visible.empty();
}
int RecordSet::recordCount() const {
    return int(d->visible.size());
}
int RecordSet::recNo() const {
    return d->hasCurrent() ? d->current : -1;
}
bool RecordSet::bof() const {
    return d->bof;
}
bool RecordSet::eof() const {
    return d->eof;
}

// ---- Navigation -------------------------------------------------------------------------------------
// Each move posts a pending edit first, then works on the rows as the post left them. after-scroll fires
// when the move makes another row current; a move that stays on its row fires nothing.

void RecordSet::first() {
    d->checkActive();
    d->postPending();
    d->bof = true;
    d->eof = d->visible.empty();
    if (!d->visible.empty())
        d->scrollTo(0);
}

void RecordSet::last() {
    d->checkActive();
    d->postPending();
    d->eof = true;
    d->bof = d->visible.empty();
    if (!d->visible.empty())
        d->scrollTo(int(d->visible.size()) - 1);
}

void RecordSet::next() {
    d->checkActive();
    d->postPending();
    // Moving past the end keeps the last row current and raises eof. With three rows, next from 1
    // lands on 2 with eof still false, so a loop until eof handles the last row too; the following
    // call finds 2 + 1 >= 3 and sets eof.
    if (d->current + 1 >= int(d->visible.size())) {
        d->eof = true;
        d->bof = d->visible.empty();
        return;
    }
    d->bof = d->eof = false;
    d->scrollTo(d->current + 1);
}

void RecordSet::prior() {
    d->checkActive();
    d->postPending();
    if (d->current <= 0) {
        d->bof = true;
        d->eof = d->visible.empty();
        return;
    }
    d->bof = d->eof = false;
    d->scrollTo(d->current - 1);
}

void RecordSet::moveTo(int row) {
    d->checkActive();
    d->postPending();
    if (d->visible.empty()) {
        d->bof = d->eof = true;
        return;
    }
    // Targets are clamped: with three rows, 9 goes to 2 and -4 to 0. Neither flag is raised, even
    // on the first or last row.
    d->bof = d->eof = false;
    d->scrollTo(std::clamp(row, 0, int(d->visible.size()) - 1));
}

// ---- Editing cycle ----------------------------------------------------------------------------------

void RecordSet::edit() {
    d->checkActive();
    if (d->state != State::Browse)
        return;
    if (d->visible.empty())
        throw Abort();
    d->runHook(beforeEdit);
    // beforeEdit may have changed the state or the rows, so both are checked again before the
    // snapshot is taken.
    if (d->state != State::Browse)
        return;
    if (!d->hasCurrent())
        throw Abort();
    d->editSnapshot = d->rows[size_t(d->currentPhysical())].values.clone();
    d->setState(State::Edit);
}

void RecordSet::insert() {
    d->insertRow(false);
}
void RecordSet::append() {
    d->insertRow(true);
}

// The log entry is made here and not while fields are written, so an edit that ends with the
// values it began with adds none.
void RecordSet::post() {
    if (d->state != State::Edit && d->state != State::Insert)
        return;
    d->notify(&RecordSet::updatingRecord);
    d->runHook(beforePost);
    // A listener or the beforePost hook may already have ended the edit; then nothing is left to
    // post.
    if ((d->state != State::Edit && d->state != State::Insert) || !d->hasCurrent())
        return;
    RowEntry& entry = d->rows[size_t(d->currentPhysical())];
    if (d->state == State::Insert) {
        entry.log = std::make_unique<RowLog>();
        entry.log->inserted = true;
        entry.log->sequence = d->nextSequence++;
    } else if (d->editSnapshot.isValid() && !entry.values.sameValues(d->editSnapshot)) {
        if (!entry.log) {
            entry.log = std::make_unique<RowLog>();
            entry.log->sequence = d->nextSequence++;
        }
        // Only the first logged edit supplies the base. If a value goes from 10 to 20 and then to
        // 30 in two posts, base keeps 10. An inserted row gets no base, as it is reported whole.
        if (!entry.log->inserted && !entry.log->base.isValid())
            entry.log->base = std::move(d->editSnapshot);
    }
    d->editSnapshot = {};
    // Decided before setState, whose listeners may change rows and invalidate entry. Until this
    // point the edited row stays visible even if it no longer fits the filter.
    const bool hidden = d->filtered && !d->passesFilter(entry.values);
    d->setState(State::Browse);
    if (hidden) {
        d->rebuildVisible();
        // The following row takes over the position; if the hidden row was last, the one before it
        // does, or -1 when none is left.
        d->current = std::min(d->current, int(d->visible.size()) - 1);
        d->notify(&RecordSet::rowsReset);
        d->notify(&RecordSet::currentChanged);
    }
    d->runHook(afterPost);
}

void RecordSet::cancel() {
    if (d->state != State::Edit && d->state != State::Insert)
        return;
    d->runHook(beforeCancel);
    if (d->state == State::Insert && d->hasCurrent()) {
        const int row = d->current;
        d->erasePhysical(d->currentPhysical());
        // Cancelling an append made from row 1 returns to row 1. An origin of -1 becomes the first
        // row, and an empty set gives -1.
        d->current = std::min(std::max(d->insertOrigin, 0), int(d->visible.size()) - 1);
        d->bof = d->eof = d->visible.empty();
        // Browse before the controls hear of it: one that moves the set in answer must not post a row.
        d->editSnapshot = {};
        d->setState(State::Browse);
        d->notify(&RecordSet::rowRemoved, row);
        d->notify(&RecordSet::currentChanged);
        d->runHook(afterCancel);
        return;
    }
    if (d->state == State::Edit && d->hasCurrent() && d->editSnapshot.isValid()) {
        // The edited values go before anyone hears of it: a listener may reload the set.
        std::vector<int> changed;
        {
            RowEntry& entry = d->rows[size_t(d->currentPhysical())];
            const RowData edited = std::exchange(entry.values, std::move(d->editSnapshot));
            for (int i = 0; i < fieldCount(); ++i) {
                if (!entry.values.sameValue(i, edited))
                    changed.push_back(i);
            }
        }
        // Kept in a local because a fieldChanged listener may move the cursor before rowChanged
        // goes out.
        const int row = d->current;
        for (int field : changed)
            d->notify(&RecordSet::fieldChanged, field);
        d->notify(&RecordSet::rowChanged, row);
    }
    d->editSnapshot = {};
    d->setState(State::Browse);
    d->runHook(afterCancel);
}

// A row still being inserted is simply cancelled, so the delete hooks do not run for it.
void RecordSet::deleteRecord() {
    d->checkActive();
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    if (d->visible.empty())
        throw Error(QStringLiteral("Operação não permitida: %1 está vazio.").arg(d->name));
    d->runHook(beforeDelete);
    if (!d->hasCurrent())
        return;
    if (d->state == State::Edit) {
        // An edit that was never posted is dropped with its row.
        d->rows[size_t(d->currentPhysical())].values = std::move(d->editSnapshot);
        d->editSnapshot = {};
        d->setState(State::Browse);
    }
    const int row = d->current;
    const int physical = d->currentPhysical();
    RowEntry& entry = d->rows[size_t(physical)];
    // Inserting and deleting the same row cancel out, so it is erased, and entry must not be used
    // after that. Other rows stay in rows marked as deleted, so changePacket can report them and
    // cancelUpdates can bring them back.
    if (entry.log && entry.log->inserted) {
        d->erasePhysical(physical);
    } else {
        if (!entry.log) {
            entry.log = std::make_unique<RowLog>();
            entry.log->sequence = d->nextSequence++;
        }
        entry.log->deleted = true;
        d->visible.erase(d->visible.begin() + row);
    }
    // Deleting position 2 of five keeps current at 2, now the next row; deleting position 4 moves
    // it to 3.
    d->current = std::min(row, int(d->visible.size()) - 1);
    d->bof = d->eof = d->visible.empty();
    d->notify(&RecordSet::rowRemoved, row);
    d->notify(&RecordSet::currentChanged);
    d->runHook(afterDelete);
    // Runs even when current keeps its number, because a different row now sits there.
    d->runHook(afterScroll);
}

// ---- Controls ---------------------------------------------------------------------------------------

void RecordSet::disableControls() {
    if (d->disabled++ == 0)
        d->stateWhenDisabled = d->state;
}

// Calls nest: after two disables, the first enable lowers the count to 1 and returns, and the
// second reaches 0 and signals. A surplus enable is ignored. stateChanged goes out only if the
// state differs from the one saved at the first disable.
void RecordSet::enableControls() {
    if (d->disabled == 0 || --d->disabled > 0)
        return;
    Q_EMIT rowsReset();
    Q_EMIT currentChanged();
    if (d->state != d->stateWhenDisabled)
        Q_EMIT stateChanged(d->state);
}

bool RecordSet::controlsDisabled() const {
    return d->disabled > 0;
}

// ---- Hooks and raw access ---------------------------------------------------------------------------

void RecordSet::setGetText(const QString& fieldName, GetTextHook hook) {
    d->extras[size_t(field(fieldName).index())].getText = std::move(hook);
}

void RecordSet::setSetText(const QString& fieldName, SetTextHook hook) {
    d->extras[size_t(field(fieldName).index())].setText = std::move(hook);
}

// row is a position in visible, not a physical index. Out-of-range arguments give an invalid
// QVariant instead of an exception.
QVariant RecordSet::valueAt(int row, int column) const {
    if (row < 0 || row >= int(d->visible.size()) || column < 0 || column >= fieldCount())
        return {};
    return detail::storedValue(d->rows[size_t(d->visible[size_t(row)])].values, column, d->typeOf(column));
}

QString RecordSet::displayTextAt(int row, int column) const {
    if (row < 0 || row >= int(d->visible.size()) || column < 0 || column >= fieldCount())
        return {};
    // The hooks read the row through fields, as they do for the current row.
    struct ReadOverride {
        RecordSetImpl& impl;
        int previous;
        // Runs even when a hook throws, so reads cannot stay pointed at this row. Restoring
        // previous rather than -1 lets a hook call displayTextAt for another row.
        ~ReadOverride() { impl.readOverride = previous; }
    } readOverride{*d, std::exchange(d->readOverride, d->visible[size_t(row)])};
    return Field(&d->q, column).displayText();
}

} // namespace csa
