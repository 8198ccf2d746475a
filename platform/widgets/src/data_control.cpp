/*
 * Gives bound controls their data source, field and key hook by handing each call to the link
 * object in m_link, which must exist before the first call.
 */
#include "csa/widgets/data_control.h"

#include "field_link.h"

namespace csa {

TDataSource* DataControl::dataSource() const {
    return m_link->dataSource();
}

void DataControl::setDataSource(TDataSource* dataSource) {
    m_link->setDataSource(dataSource);
}

QString DataControl::dataField() const {
    return m_link->dataField();
}

void DataControl::setDataField(const QString& name) {
    m_link->setDataField(name);
}

Field DataControl::field() const {
    return m_link->field();
}

void DataControl::commitText() {
    m_link->commit();
}

void DataControl::setKeyPress(KeyPressHook hook) {
    m_link->keyPress = std::move(hook);
}

} // namespace csa
