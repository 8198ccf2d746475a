#pragma once

#include <QIdentityProxyModel>
#include <QSet>

namespace csa {

class RecordSet;

// Check boxes in the first column of a record-set model: a row is checked when its key field's stored
// value is among the checked codes.
class CodeCheckModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    CodeCheckModel(const RecordSet& dataSet, int keyField, bool singleChoice, QObject* parent = nullptr);

    void setCheckedCodes(const QStringList& codes);
    QStringList checkedCodes() const; // in row order

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString codeAt(int row) const;

    const RecordSet& m_dataSet;
    int m_keyField;
    bool m_singleChoice;
    QSet<QString> m_checked;
};

} // namespace csa
