#pragma once

#include "csa/widgets/data_control.h"
#include "csa/widgets/tmaskedit.h"

namespace csa {

// A line edit bound to one field of a data source's record set. It shows the field's display text, or
// its edit text while it has the focus, through the field's edit mask, and shows it again whenever the
// row, the field, its mask or the record state changes; that change of text fires changed() as typing
// does. The first key that changes the text of a browsing record asks the data source to edit; when the
// edit is refused the key is dropped. The typed text reaches the field (Field::setText) when the control
// is left, before exited() (which is not emitted when the field refused the text), or before the set
// posts. Bound to a string field without a mask, it takes the field's size as its maximum length.
class TDBEdit : public TMaskEdit, public DataControl {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);

Q_SIGNALS:
    void changed(); // every change of the text, typed or shown

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void show(const Field* field);
    void followField();
};

} // namespace csa
