/*
 * Finds rows by value and limits the visible rows with a filter. Filter text is parsed into
 * conditions, each condition is tied to a field index, and passesFilter tests rows when visible is
 * rebuilt or a row is posted. locate prepares one key per field and scans the visible rows from
 * the top. The two compare differently: a filter needs exact text, while locate ignores case and
 * also handles nulls and dates.
 */
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/data/value_text.h"
#include "recordset_impl.h"
#include "row_values.h"
#include "value_codec.h"

#include <QAnyStringView>
#include <QUtf8StringView>

namespace csa {

using detail::RowData;

namespace {

[[noreturn]] void badFilter(const QString& expression, const QString& fault) {
    throw Error(QStringLiteral("Filtro inválido \"%1\": %2.").arg(expression, fault));
}

// Reads "FIELD = 'literal'" conditions joined by AND; a quote inside a literal is written twice.
std::vector<FilterCondition> parseFilter(const QString& expression) {
    // For example, NAME = 'it''s' AND CODE = '7' gives two conditions with the literals it's and
    // 7. Blank text gives none, which lets each row pass.
    std::vector<FilterCondition> conditions;
    const QStringView text(expression);
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && text[at].isSpace())
            ++at;
    };
    const auto isNameChar = [&](qsizetype i) { return text[i].isLetterOrNumber() || text[i] == u'_'; };
    skipBlanks();
    while (at < text.size()) {
        FilterCondition condition;
        const qsizetype nameStart = at;
        while (at < text.size() && isNameChar(at))
            ++at;
        if (at == nameStart)
            badFilter(expression, QStringLiteral("nome de campo esperado"));
        condition.fieldName = text.mid(nameStart, at - nameStart).toString();
        skipBlanks();
        if (at >= text.size() || text[at] != u'=')
            badFilter(expression, QStringLiteral("\"=\" esperado após %1").arg(condition.fieldName));
        ++at;
        skipBlanks();
        if (at >= text.size() || text[at] != u'\'')
            badFilter(expression, QStringLiteral("texto entre apóstrofos esperado"));
        ++at;
        for (;;) {
            if (at >= text.size())
                badFilter(expression, QStringLiteral("apóstrofo final ausente"));
            if (text[at] == u'\'') {
                // Two quotes in a row add one to the literal and reading goes on; a single one
                // closes it. The bound is tested first because the closing quote may be the last
                // character.
                if (at + 1 < text.size() && text[at + 1] == u'\'') {
                    condition.literal += u'\'';
                    at += 2;
                    continue;
                }
                ++at;
                break;
            }
            condition.literal += text[at++];
        }
        // Kept beside the text so that String fields can be compared as bytes without converting
        // each row.
        condition.literalUtf8 = condition.literal.toUtf8();
        conditions.push_back(std::move(condition));
        skipBlanks();
        if (at >= text.size())
            break;
        // Either case is accepted, but white space must follow, so ANDX is refused rather than
        // read as AND and a field X.
        const bool joined = text.mid(at, 3).compare(u"AND", Qt::CaseInsensitive) == 0 &&
                            at + 3 < text.size() && text[at + 3].isSpace();
        if (!joined)
            badFilter(expression, QStringLiteral("AND esperado"));
        at += 3;
        skipBlanks();
    }
    return conditions;
}

// One field and value of a locate, prepared once for the scan.
struct LocateKey {
    int field = -1;
    FieldType type = FieldType::String;
    enum class Mode { Null, Moment, Text } mode = Mode::Text;
    qint64 ms = 0;
    QString text;

    bool matches(const RowData& row) const {
        switch (mode) {
        case Mode::Null:
            // Empty stored bytes count as null here, so a search for null also finds blank text.
            return row.isNull(field) || row.bytes(field).isEmpty();
        case Mode::Moment:
            // Only DateTime fields are compared as numbers; for other types the moment is written
            // out as text and matched against the stored text.
            if (type == FieldType::DateTime)
                return !row.isNull(field) && row.int64(field) == ms;
            return detail::storedText(row, field, type)
                       .compare(dateTimeText(fromWallMs(ms)), Qt::CaseInsensitive) == 0;
        case Mode::Text:
            if (type == FieldType::String)
                return QAnyStringView::compare(QUtf8StringView(row.bytes(field)), text,
                                               Qt::CaseInsensitive) == 0;
            return detail::storedText(row, field, type).compare(text, Qt::CaseInsensitive) == 0;
        }
        return false;
    }
};

// The mode follows the type of the value, not of the field: a date is searched for as a moment
// even in a text field, and one that fails to normalize is searched for as null.
LocateKey locateKey(int field, FieldType type, const QVariant& value) {
    LocateKey key;
    key.field = field;
    key.type = type;
    const int typeId = value.metaType().id();
    if (!value.isValid() || value.isNull()) {
        key.mode = LocateKey::Mode::Null;
    } else if (typeId == QMetaType::QDateTime || typeId == QMetaType::QDate) {
        const QVariant moment = detail::normalizeValue(FieldType::DateTime, value);
        key.mode = moment.isValid() ? LocateKey::Mode::Moment : LocateKey::Mode::Null;
        key.ms = toWallMs(moment.toDateTime());
    } else {
        key.text = detail::normalizeValue(FieldType::String, value).toString();
    }
    return key;
}

} // namespace

bool RecordSet::locate(const QString& fieldNames, const QVariantList& values) {
    if (d->state == State::Inactive)
        return false;
    // Names and values pair up by position: "A; B" needs two values, and blanks around a name are
    // trimmed later.
    const QStringList names = fieldNames.split(u';');
    if (names.size() != values.size())
        throw Error(QStringLiteral("Localizar em %1: %2 campos e %3 valores.")
                        .arg(d->name)
                        .arg(names.size())
                        .arg(values.size()));
    std::vector<LocateKey> keys;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int index = field(names[i].trimmed()).index();
        keys.push_back(locateKey(index, d->typeOf(index), values[i]));
    }
    // Posting can hide the edited row, so it must come before the scan. Unknown names have already
    // thrown by now, with the edit still open.
    d->postPending();
    for (size_t row = 0; row < d->visible.size(); ++row) {
        const RowData& candidate = d->rows[size_t(d->visible[row])].values;
        if (std::all_of(keys.begin(), keys.end(),
                        [&](const LocateKey& key) { return key.matches(candidate); })) {
            d->bof = d->eof = false;
            d->scrollTo(int(row));
            return true;
        }
    }
    // Without a match, the cursor and flags stay as the post left them.
    return false;
}

// The first mismatch decides, since conditions are joined by AND. Case matters: 'abc' does not
// match a stored ABC. Each condition needs its field index from resolvedFilter before it is tested
// here.
bool RecordSetImpl::passesFilter(const RowData& row) const {
    for (const FilterCondition& condition : conditions) {
        const FieldType type = typeOf(condition.field);
        const bool equal = type == FieldType::String
                               ? row.bytes(condition.field) == QByteArrayView(condition.literalUtf8)
                               : detail::storedText(row, condition.field, type) == condition.literal;
        if (!equal)
            return false;
    }
    return true;
}

// Works on its own copy and on the layout passed in, so an unknown name throws without touching
// the conditions in use.
std::vector<FilterCondition> RecordSetImpl::resolvedFilter(std::vector<FilterCondition> filter,
                                                           const FieldDefs& against) const {
    for (FilterCondition& condition : filter) {
        condition.field = -1;
        for (qsizetype i = 0; i < against.size() && condition.field < 0; ++i) {
            if (against[i].name.compare(condition.fieldName, Qt::CaseInsensitive) == 0)
                condition.field = int(i);
        }
        if (condition.field < 0)
            throw Error(
                QStringLiteral("Filtro de %1: campo '%2' não encontrado.").arg(name, condition.fieldName));
    }
    return filter;
}

void RecordSet::setFilter(const QString& expression) {
    // A bad expression or unknown field throws here, while the old filter is still in place. The
    // pending edit is likewise posted before the conditions change, so post judges it by the old
    // ones.
    std::vector<FilterCondition> parsed = parseFilter(expression);
    if (!d->fields.isEmpty())
        parsed = d->resolvedFilter(std::move(parsed), d->fields);
    const bool applies = d->filtered && isActive();
    if (applies)
        d->postPending();
    d->conditions = std::move(parsed);
    d->filterText = expression;
    if (applies) {
        d->rebuildVisible();
        d->resetToFirst();
        d->runHook(afterScroll);
    }
}

const QString& RecordSet::filter() const {
    return d->filterText;
}

void RecordSet::setFiltered(bool on) {
    if (d->filtered == on)
        return;
    // Posted before the flag changes, so post uses the old setting and the rebuild below applies
    // the new one.
    if (isActive())
        d->postPending();
    d->filtered = on;
    if (!isActive())
        return;
    d->rebuildVisible();
    d->resetToFirst();
    d->runHook(afterScroll);
}

bool RecordSet::isFiltered() const {
    return d->filtered;
}

} // namespace csa
