/*
 * Builds field definitions by value for the five field types. The builder functions share
 * makeField(), which fills the common members and leaves the others at their defaults; only string
 * fields take a size, the rest pass 0. The two modifiers return changed copies, so calls can be
 * chained, as in stringField(...).withDisplayWidth(20).asReadOnly(), and the definition they start
 * from stays as it was.
 */
#include "csa/data/field_def.h"

namespace csa {

namespace {

FieldDef makeField(QString name, FieldType type, int size, QString label, bool visible) {
    FieldDef def;
    def.name = std::move(name);
    def.type = type;
    def.size = size;
    def.label = std::move(label);
    def.visible = visible;
    return def;
}

} // namespace

FieldDef FieldDef::withDisplayWidth(int characters) const {
    FieldDef copy = *this;
    copy.displayWidth = characters;
    return copy;
}

FieldDef FieldDef::asReadOnly() const {
    FieldDef copy = *this;
    copy.readOnly = true;
    return copy;
}

FieldDef stringField(QString name, int size, QString label, bool visible) {
    return makeField(std::move(name), FieldType::String, size, std::move(label), visible);
}

FieldDef dateTimeField(QString name, QString label, bool visible) {
    return makeField(std::move(name), FieldType::DateTime, 0, std::move(label), visible);
}

FieldDef floatField(QString name, QString label, bool visible, QString displayFormat) {
    FieldDef def = makeField(std::move(name), FieldType::Float, 0, std::move(label), visible);
    // Set after makeField() because the display format is not among the members it fills.
    def.displayFormat = std::move(displayFormat);
    return def;
}

FieldDef integerField(QString name, QString label, bool visible) {
    return makeField(std::move(name), FieldType::Integer, 0, std::move(label), visible);
}

FieldDef blobField(QString name, QString label, bool visible) {
    return makeField(std::move(name), FieldType::Blob, 0, std::move(label), visible);
}

} // namespace csa
