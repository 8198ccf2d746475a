#pragma once

#include "csa/data/recordset.h"
#include "csa/widgets/key_press.h"
#include "csa/widgets/tdatasource.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QFocusEvent;
class QKeyEvent;
class QWidget;

namespace csa {

// The classic data-link rules shared by the bound edits: follows its field through the data source
// (showing it again on every change of row, field, state or mask), asks the set to edit when the user
// changes a browsing record (a refused edit drops the key, or takes back a change made otherwise), and
// hands the typed text to the field when asked: on leaving the control and before the set posts. While
// it has the focus the control shows the field's edit text, else its display text.
class FieldLink : public QObject {
    Q_OBJECT
public:
    struct Client {
        std::function<void(const Field* field)> show; // nullptr: nothing to show
        std::function<void(Field& field)> store;
        std::function<void()> bindingChanged; // another field, mask or data source: settings follow
    };

    FieldLink(QWidget* control, Client client);

    TDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TDataSource* dataSource);
    const QString& dataField() const { return m_dataField; }
    void setDataField(const QString& name);

    Field field() const; // invalid without a set or with an unknown name
    // What the control shows of a field: its edit text while the control has the focus, else its display
    // text; "" without a field.
    QString textToShow(const Field* field) const;

    // The control's key handling: runs the window's key hook, makes sure the record is editable for a
    // key that changes the text, then hands the key (or its replacement) on.
    void handleKey(QKeyEvent* event, bool controlReadOnly, const std::function<void(QKeyEvent*)>& handOn);

    // Told of every change of the control's text; those made while showing the field are ignored. A
    // change the user made by other means than a key (mouse paste, formatting bar) to a browsing record
    // asks for the edit too, and is taken back when refused.
    void userChanged();

    bool isModified() const { return m_modified; } // typed text that has not reached the field yet
    void commit(); // hands a typed text to the field (throws what the field's setText throws)
    void refresh();

    KeyPressHook keyPress;

Q_SIGNALS:
    void exited(); // the control was left and its text reached the field

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter();
    void leave(const QFocusEvent* event);
    void bind();
    bool hasRow() const; // the set stands on a row to show
    bool requestEdit();
    void onFieldSignal(int fieldIndex);

    QWidget* m_control;
    Client m_client;
    QPointer<TDataSource> m_dataSource;
    QPointer<RecordSet> m_dataSet;
    QString m_dataField;
    bool m_showing = false;
    bool m_modified = false;
};

} // namespace csa
