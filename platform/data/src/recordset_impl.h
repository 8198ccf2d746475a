#pragma once

#include "csa/data/recordset.h"
#include "row_data.h"

#include <QHash>
#include <memory>
#include <vector>

namespace csa {

// What the change log knows of a row that differs from its base (the state of the last load or merge).
struct RowLog {
    bool inserted = false; // not in the base at all
    bool deleted = false;  // kept in place, hidden, until the log is merged or cancelled
    quint64 sequence = 0;  // order in which the row first changed
    detail::RowData base;  // base values once they were overwritten; invalid while untouched
};

struct RowEntry {
    detail::RowData values;
    std::unique_ptr<RowLog> log; // null for an untouched base row

    bool isDeleted() const { return log && log->deleted; }
    const detail::RowData& baseValues() const { return log && log->base.isValid() ? log->base : values; }
};

struct FieldExtras {
    RecordSet::GetTextHook getText;
    RecordSet::SetTextHook setText;
    QString editMask;
};

struct FilterCondition {
    QString fieldName;
    int field = -1;
    QString literal;
    QByteArray literalUtf8;
};

struct RecordSetImpl {
    using State = RecordSet::State;

    RecordSetImpl(RecordSet& owner, QString setName, FieldDefs layout);

    // Structure.
    void setFields(FieldDefs newFields);
    int indexOf(const QString& fieldName) const;
    void checkField(int field) const;
    FieldType typeOf(int field) const { return types[size_t(field)]; }

    // Rows.
    bool hasCurrent() const { return current >= 0 && current < int(visible.size()); }
    int currentPhysical() const { return hasCurrent() ? visible[size_t(current)] : -1; }
    const detail::RowData* rowRead() const; // the row that fields read; null when none
    bool passesFilter(const detail::RowData& row) const;
    void rebuildVisible();
    int visibleIndexOf(int physical) const;
    void erasePhysical(int physical);

    // State and events.
    void checkActive() const;
    void checkEditing() const;
    void setState(RecordSet::State newState);
    void postPending();
    void scrollTo(int visibleIndex);
    void resetToFirst();
    void runHook(const RecordSet::Hook& hook) {
        if (hook)
            hook(q);
    }
    template <typename... Args> void notify(void (RecordSet::*signal)(Args...), Args... args) {
        if (disabled == 0)
            (q.*signal)(args...);
    }

    void insertRow(bool atEnd);

    // Field writes (current row).
    void writeStored(int field, std::optional<QByteArrayView> stored);

    // Filter.
    // The conditions with their field indexes in `against`; throws for a field it lacks.
    std::vector<FilterCondition> resolvedFilter(std::vector<FilterCondition> filter,
                                                const FieldDefs& against) const;

    RecordSet& q;
    QString name;
    FieldDefs declared; // the persistent layout
    FieldDefs fields;   // declared fields, then the extra fields of the loaded packet
    std::vector<FieldType> types;
    QHash<QString, int> exactIndex;
    std::vector<FieldExtras> extras;

    detail::RowArena rowArena;  // the blocks of the loaded rows; declared first, freed last
    std::vector<RowEntry> rows; // every row in order, deleted ones included
    std::vector<int> visible;   // physical indexes of the rows that navigation sees
    int current = -1;           // index into `visible`
    int readOverride = -1;      // physical row read by fields while a grid asks for another row
    RecordSet::State state = RecordSet::State::Inactive;
    bool bof = true;
    bool eof = true;

    detail::RowData editSnapshot; // the row as edit() found it
    int insertOrigin = -1;        // visible index to return to when an insert is cancelled
    quint64 nextSequence = 1;

    int disabled = 0;
    RecordSet::State stateWhenDisabled = RecordSet::State::Inactive;

    QString filterText;
    std::vector<FilterCondition> conditions;
    bool filtered = false;
};

} // namespace csa
