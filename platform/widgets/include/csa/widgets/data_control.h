#pragma once

#include "csa/data/recordset.h"
#include "csa/widgets/key_press.h"

namespace csa {

class FieldLink;
class TDataSource;

// What every bound edit offers: its data source and field, the window's key-press handler, and handing a
// typed text to the field on demand. The rules themselves live in the control's FieldLink.
class DataControl {
public:
    TDataSource* dataSource() const;
    void setDataSource(TDataSource* dataSource);
    QString dataField() const;
    void setDataField(const QString& name);
    Field field() const; // invalid while unbound

    // Hands a typed text to the field now; nothing when nothing was typed. Throws what the field throws.
    void commitText();

    // The window's key-press handler, run before the control handles a character key.
    void setKeyPress(KeyPressHook hook);

protected:
    explicit DataControl(FieldLink* link)
        : m_link(link) {}
    ~DataControl() = default;
    DataControl(const DataControl&) = delete;
    DataControl& operator=(const DataControl&) = delete;

    FieldLink* link() const { return m_link; }

private:
    FieldLink* m_link;
};

} // namespace csa
