#pragma once

#include "csa/widgets/tedit.h"

class QDoubleValidator;

namespace csa {

// Number box: accepts a signed decimal number in the widget's locale (comma under pt_BR), without
// thousands separators or currency sign, a typed point standing for the decimal separator; shows it with
// a fixed number of decimals once it is left.
class TNumberEdit : public TEdit {
    Q_OBJECT
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
public:
    explicit TNumberEdit(QWidget* parent = nullptr);

    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);

    double GetNumber() const; // 0 when empty or not a number
    void setNumber(double number);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QLocale numberLocale() const;
    void updateValidator();

    int m_decimals = 2;
    QDoubleValidator* m_validator;
};

} // namespace csa
