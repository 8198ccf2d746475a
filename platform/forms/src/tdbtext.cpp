/*
 * Shows one field of the current record as label text. The data source supplies the set, bind
 * connects to the set's signals, and refresh reads the field anew on each of them, so the source
 * and the field name can be set in either order.
 */
#include "csa/forms/tdbtext.h"

#include "csa/data/recordset.h"
#include "csa/widgets/tdatasource.h"

namespace csa {

TDBText::TDBText(QWidget* parent)
    : QLabel(parent) {}

void TDBText::setDataSource(TDataSource* dataSource) {
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = dataSource;
    if (m_dataSource)
        connect(m_dataSource, &TDataSource::dataSetChanged, this, &TDBText::bind);
    bind();
}

void TDBText::setDataField(const QString& name) {
    m_dataField = name;
    refresh();
}

void TDBText::bind() {
    // The old set may live on; without the disconnect its signals would still refresh this label.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = m_dataSource ? m_dataSource->dataSet() : nullptr;
    if (RecordSet* set = m_dataSet) {
        connect(set, &RecordSet::currentChanged, this, &TDBText::refresh);
        connect(set, &RecordSet::rowsReset, this, &TDBText::refresh);
        connect(set, &RecordSet::stateChanged, this, &TDBText::refresh);
        connect(set, &RecordSet::fieldChanged, this, &TDBText::refresh);
    }
    refresh();
}

void TDBText::refresh() {
    RecordSet* set = m_dataSet;
    const int index = set ? set->fieldIndex(m_dataField) : -1;
    // An active set without rows still counts as having a row while its state is an editing one.
    const bool hasRow = set && set->isActive() && (!set->isEmpty() || isEditing(set->state()));
    setText(index >= 0 && hasRow ? set->field(index).displayText() : QString());
}

} // namespace csa
