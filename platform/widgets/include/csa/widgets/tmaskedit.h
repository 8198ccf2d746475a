#pragma once

#include "csa/data/edit_mask.h"
#include "csa/widgets/tedit.h"

namespace csa {

// A line edit with a classic edit mask ("!99:99;0; ", "000.000.000-00;0;_"), shown through QLineEdit's
// input mask. value() is the stored form of what is shown (EditMask::strip), setValue() shows a stored
// value (EditMask::format). Without a mask it is a plain line edit and the value is its text.
class TMaskEdit : public TEdit {
    Q_OBJECT
public:
    explicit TMaskEdit(QWidget* parent = nullptr);

    void setEditMask(const QString& classicMask); // empty removes the mask
    const EditMask& editMask() const { return m_mask; }

    QString value() const;
    void setValue(const QString& value);

private:
    EditMask m_mask;
};

} // namespace csa
