#pragma once

#include "csa/widgets/data_control.h"

#include <QPlainTextEdit>

namespace csa {

// A plain-text memo bound to one field, by the rules of TDBEdit. Typing and pasting stop at maxLength
// characters (0: no limit); a text shown from the field is never cut.
class TDBMemo : public QPlainTextEdit, public DataControl {
    Q_OBJECT
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
public:
    explicit TDBMemo(QWidget* parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int characters) { m_maxLength = qMax(0, characters); }

Q_SIGNALS:
    void changed(); // every change of the text, typed or shown
    void exited();  // the control was left; its text already reached the field

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void show(const Field* field);
    int room() const; // characters that may still be typed over the selection

    int m_maxLength = 0;
};

} // namespace csa
