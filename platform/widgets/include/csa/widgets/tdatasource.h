#pragma once

#include "csa/data/recordset.h"

#include <QObject>
#include <QPointer>

namespace csa {

// The link between a record set and the controls bound to it: the controls and grids of a window name a
// data source, the data source names the record set. With autoEdit on (the default) typing into a bound
// control of a browsing record asks the set to edit.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr);
    explicit TDataSource(RecordSet* dataSet, QObject* parent = nullptr);

    RecordSet* dataSet() const { return m_dataSet; }
    void setDataSet(RecordSet* dataSet);

    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }

    RecordSet::State state() const; // Inactive without a record set
    bool isEditing() const;         // edit or insert

    // Puts a browsing record into the edit state through the set (its before-edit hook may throw to
    // refuse); does nothing in the edit or insert state or without an open set.
    void edit();

Q_SIGNALS:
    void stateChange();    // every state change of the set, and when another set is bound
    void dataSetChanged(); // another record set (or none) is bound

private:
    QPointer<RecordSet> m_dataSet;
    bool m_autoEdit = true;
};

bool isEditing(RecordSet::State state);

} // namespace csa
