/*
 * Lays check boxes over a record-set model without touching the records. The checks live in a set
 * of codes, not of rows: data() looks up the row's code there, setData() adds or removes it, and
 * checkedCodes() walks the rows to give the result. Proxy rows are used directly as rows of the
 * record set, so the source model must show that same set, which must outlive this model.
 */
#include "code_check_model.h"

#include "csa/data/recordset.h"

namespace csa {

CodeCheckModel::CodeCheckModel(const RecordSet& dataSet, int keyField, bool singleChoice, QObject* parent)
    : QIdentityProxyModel(parent)
    , m_dataSet(dataSet)
    , m_keyField(keyField)
    , m_singleChoice(singleChoice) {}

QString CodeCheckModel::codeAt(int row) const {
    return m_dataSet.valueAt(row, m_keyField).toString();
}

void CodeCheckModel::setCheckedCodes(const QStringList& codes) {
    m_checked = QSet<QString>(codes.cbegin(), codes.cend());
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

QStringList CodeCheckModel::checkedCodes() const {
    QStringList codes;
    for (int row = 0; row < rowCount(); ++row) {
        const QString code = codeAt(row);
        // Rows sharing a code give it once, and a checked code that no row carries never comes
        // out.
        if (m_checked.contains(code) && !codes.contains(code))
            codes.append(code);
    }
    return codes;
}

QVariant CodeCheckModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::CheckStateRole && index.column() == 0)
        return m_checked.contains(codeAt(index.row())) ? Qt::Checked : Qt::Unchecked;
    return QIdentityProxyModel::data(index, role);
}

bool CodeCheckModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != 0)
        return false;
    const QString code = codeAt(index.row());
    if (value.value<Qt::CheckState>() == Qt::Checked) {
        // Replaces the whole set and announces every row, so the view also clears the box checked
        // before.
        if (m_singleChoice)
            setCheckedCodes({code});
        m_checked.insert(code);
    } else {
        m_checked.remove(code);
    }
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags CodeCheckModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags base = QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
    return index.column() == 0 ? base | Qt::ItemIsUserCheckable : base;
}

} // namespace csa
