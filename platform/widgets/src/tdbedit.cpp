/*
 * A masked line edit bound to a record set field through a FieldLink, which calls back to show the
 * field, to store value() in it and to adapt to a newly bound one. User typing is reported to the
 * link by textEdited, which Qt does not emit for text set by code, so showing a field does not
 * count as an edit.
 */
#include "csa/widgets/tdbedit.h"

#include "field_link.h"

#include <QKeyEvent>

namespace csa {

namespace {
constexpr int kUnlimitedLength = 32767; // QLineEdit's default maximum
}

TDBEdit::TDBEdit(QWidget* parent)
    : TMaskEdit(parent)
    , DataControl(new FieldLink(this, {[this](const Field* field) { show(field); },
                                       [this](Field& field) { field.setText(value()); },
                                       [this] { followField(); }})) {
    connect(this, &QLineEdit::textChanged, this, &TDBEdit::changed);
    connect(this, &QLineEdit::textEdited, link(), &FieldLink::userChanged);
}

void TDBEdit::followField() {
    const Field bound = field();
    setEditMask(bound.isValid() ? bound.editMask() : QString());
    // With an input mask Qt derives the length from the mask, so the field size matters just for
    // unmasked text.
    if (!editMask().isEmpty())
        return;
    const bool sized = bound.isValid() && bound.def().type == FieldType::String && bound.def().size > 0;
    setMaxLength(sized ? bound.def().size : kUnlimitedLength);
}

void TDBEdit::show(const Field* field) {
    const QString shown = link()->textToShow(field);
    // Compares in masked form, since that is what the box displays; equal text is not set again,
    // which would move the cursor.
    if (displayText() != editMask().format(shown))
        setValue(shown);
}

void TDBEdit::focusOutEvent(QFocusEvent* event) {
    // The link has already handed the text to the field; a text still pending was refused by it.
    if (link()->isModified())
        QLineEdit::focusOutEvent(event);
    else
        TMaskEdit::focusOutEvent(event);
}

void TDBEdit::keyPressEvent(QKeyEvent* event) {
    link()->handleKey(event, isReadOnly(), [this](QKeyEvent* key) { TMaskEdit::keyPressEvent(key); });
}

} // namespace csa
