/*
 * Gives typed access to one column of a record set's row. Calls pass through impl(), which checks
 * the owning set and the column index, and the row itself is read and written in the set's
 * RecordSetImpl. Typed getters convert what value() returns, while the typed setters and clear()
 * end in setValue(), where the editing and read-only checks sit. Hooks and masks come from the
 * set's per-column extras.
 */
#include "csa/data/errors.h"
#include "csa/data/value_text.h"
#include "recordset_impl.h"
#include "row_values.h"
#include "value_codec.h"

namespace csa {

RecordSetImpl& Field::impl() const {
    if (m_set == nullptr)
        throw Error(QStringLiteral("Campo sem conjunto de dados."));
    RecordSetImpl& owner = *m_set->d;
    owner.checkField(m_index);
    return owner;
}

const FieldDef& Field::def() const {
    return impl().fields[m_index];
}
const QString& Field::name() const {
    return def().name;
}

// With no row to read, the result is an invalid QVariant rather than an exception; isNull()
// reports true in the same case.
QVariant Field::value() const {
    const RecordSetImpl& owner = impl();
    const detail::RowData* row = owner.rowRead();
    return row ? detail::storedValue(*row, m_index, owner.typeOf(m_index)) : QVariant();
}

bool Field::isNull() const {
    const detail::RowData* row = impl().rowRead();
    return row == nullptr || row->isNull(m_index);
}

QString Field::asString() const {
    const RecordSetImpl& owner = impl();
    const detail::RowData* row = owner.rowRead();
    return row ? detail::storedText(*row, m_index, owner.typeOf(m_index)) : QString();
}

// Normalizes to the type asked for, not the field's own, so the getter is not tied to DateTime
// fields. The other typed getters work the same way.
QDateTime Field::asDateTime() const {
    return detail::normalizeValue(FieldType::DateTime, value()).toDateTime();
}

double Field::asFloat() const {
    return detail::normalizeValue(FieldType::Float, value()).toDouble();
}

qint64 Field::asInteger() const {
    return detail::normalizeValue(FieldType::Integer, value()).toLongLong();
}

QByteArray Field::asBytes() const {
    return detail::normalizeValue(FieldType::Blob, value()).toByteArray();
}

void Field::setValue(const QVariant& value) {
    RecordSetImpl& owner = impl();
    owner.checkEditing();
    // A non-negative readOverride refuses the write even when the set has a current row.
    if (owner.readOverride >= 0 || !owner.hasCurrent())
        throw Error(QStringLiteral("%1 não tem registro corrente para gravar.").arg(owner.name));
    const FieldDef& field = owner.fields[m_index];
    if (field.readOnly)
        throw Error(QStringLiteral("O campo '%1' não pode ser modificado.").arg(field.name));
    // Must precede storedBytes(), which is given the canonical form along with the declared size.
    const QVariant canonical = detail::normalizeValue(field.type, value);
    const std::optional<QByteArray> stored = detail::storedBytes(field.type, canonical, field.size);
    // The view points into `stored`, which therefore has to outlive this call. An empty optional
    // is passed on as nullopt.
    owner.writeStored(m_index, stored ? std::optional<QByteArrayView>(*stored) : std::nullopt);
}

void Field::setAsString(const QString& text) {
    // Text "" empties a string field and clears the other types.
    setValue(text);
}

void Field::setAsDateTime(const QDateTime& value) {
    setValue(value);
}
void Field::setAsFloat(double value) {
    setValue(value);
}
void Field::clear() {
    setValue(QVariant());
}

QString Field::displayText() const {
    const RecordSetImpl& owner = impl();
    // A hook replaces the whole result, so displayFormat is not applied after it. The flag is true
    // here and false in editText().
    if (const auto& hook = owner.extras[size_t(m_index)].getText)
        return hook(*this, true);
    const FieldDef& field = owner.fields[m_index];
    const bool numeric = field.type == FieldType::Float || field.type == FieldType::Integer;
    // A null number skips formatting, since asFloat() would otherwise have to supply a figure for
    // it.
    if (numeric && !field.displayFormat.isEmpty() && !isNull())
        return formatNumber(asFloat(), field.displayFormat);
    return asString();
}

QString Field::editText() const {
    const RecordSetImpl& owner = impl();
    if (const auto& hook = owner.extras[size_t(m_index)].getText)
        return hook(*this, false);
    return asString();
}

// With a hook, the hook alone decides what is stored; without one, the text goes through
// setValue() and its checks.
void Field::setText(const QString& text) {
    RecordSetImpl& owner = impl();
    // A copy: the hook may replace the hooks of the set.
    const RecordSet::SetTextHook hook = owner.extras[size_t(m_index)].setText;
    if (hook)
        hook(*this, text);
    else
        setAsString(text);
}

QString Field::editMask() const {
    return impl().extras[size_t(m_index)].editMask;
}

void Field::setEditMask(const QString& classicMask) {
    RecordSetImpl& owner = impl();
    QString& mask = owner.extras[size_t(m_index)].editMask;
    // Setting the same mask again sends no notification. Otherwise the mask is stored first, so
    // that listeners read the new one.
    if (mask == classicMask)
        return;
    mask = classicMask;
    owner.notify(&RecordSet::editMaskChanged, m_index);
}

void Field::focusControl() {
    impl().notify(&RecordSet::focusRequested, m_index);
}

} // namespace csa
