/*
 * Holds one record set and relays its changes: dataSetChanged and stateChange go out together when
 * the set is replaced or destroyed, and stateChange alone when the set's own state moves. With no
 * set the state reads Inactive, so isEditing is false and edit does nothing.
 */
#include "csa/widgets/tdatasource.h"

namespace csa {

bool isEditing(RecordSet::State state) {
    return state == RecordSet::State::Edit || state == RecordSet::State::Insert;
}

TDataSource::TDataSource(QObject* parent)
    : QObject(parent) {}

TDataSource::TDataSource(RecordSet* dataSet, QObject* parent)
    : QObject(parent) {
    setDataSet(dataSet);
}

void TDataSource::setDataSet(RecordSet* dataSet) {
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet) {
        connect(m_dataSet, &RecordSet::stateChanged, this, &TDataSource::stateChange);
        connect(m_dataSet, &QObject::destroyed, this, [this] {
            Q_EMIT dataSetChanged();
            Q_EMIT stateChange();
        });
    }
    Q_EMIT dataSetChanged();
    Q_EMIT stateChange();
}

RecordSet::State TDataSource::state() const {
    return m_dataSet ? m_dataSet->state() : RecordSet::State::Inactive;
}

bool TDataSource::isEditing() const {
    return csa::isEditing(state());
}

void TDataSource::edit() {
    // Inactive is also the answer for a null set, so this test guards the pointer; a set already
    // in Edit or Insert is left alone.
    if (state() == RecordSet::State::Browse)
        m_dataSet->edit();
}

} // namespace csa
