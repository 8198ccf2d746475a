#pragma once

#include "csa/data/field_def.h"
#include "csa/data/packet.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace csa {

class RecordSet;
struct RecordSetImpl;

// A handle on one field of a record set's current row. Cheap to copy; valid while its record set lives.
class Field {
public:
    Field() = default;
    Field(RecordSet* set, int index)
        : m_set(set)
        , m_index(index) {}

    bool isValid() const { return m_set != nullptr && m_index >= 0; }
    RecordSet* recordSet() const { return m_set; }
    int index() const { return m_index; }
    const FieldDef& def() const;
    const QString& name() const;

    QVariant value() const; // invalid QVariant when empty
    bool isNull() const;
    QString asString() const;     // raw stored text ("" when empty); dates as dd/MM/yyyy[ HH:mm:ss]
    QDateTime asDateTime() const; // null when empty
    double asFloat() const;       // 0 when empty
    qint64 asInteger() const;     // 0 when empty
    QByteArray asBytes() const;

    // Writing needs the set in edit or insert state (throws csa::Error otherwise). A string longer than
    // the field's size keeps its first `size` characters.
    void setValue(const QVariant& value);
    void setAsString(const QString& text);
    void setAsDateTime(const QDateTime& value);
    void setAsFloat(double value);
    void clear();

    // Through the text hooks: what controls show and what typed text stores.
    QString displayText() const;       // getText hook with display = true, else display format
    QString editText() const;          // getText hook with display = false, else asString()
    void setText(const QString& text); // setText hook, else setAsString()

    QString editMask() const;
    void setEditMask(const QString& classicMask); // "mask;keep-literals;blank" form, empty removes it
    void focusControl();                          // asks the bound control to take the focus

private:
    RecordSetImpl& impl() const; // throws csa::Error when the handle does not name a field

    RecordSet* m_set = nullptr;
    int m_index = -1;
};

// A client record set in the classic data-aware style: rows loaded from data packets, a current row,
// the states inactive/browse/edit/insert, a change log with change packets, hooks that abort the
// operation by throwing, and signals that bound controls and grids follow.
class RecordSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    using Hook = std::function<void(RecordSet&)>;
    using GetTextHook = std::function<QString(const Field& field, bool display)>;
    using SetTextHook = std::function<void(Field& field, const QString& text)>;

    explicit RecordSet(QString name, FieldDefs fields = {}, QObject* parent = nullptr);
    ~RecordSet() override;

    const QString& name() const;

    // Structure. Fields declared here are the persistent layout; a loaded packet must carry them (extra
    // packet fields are kept; missing ones read empty). Without declared fields the packet's are used.
    const FieldDefs& fields() const;
    int fieldCount() const;
    int fieldIndex(const QString& name) const; // -1 when absent
    Field field(const QString& name);          // throws csa::Error for an unknown name
    Field field(int index);
    Field operator[](const QString& name) { return field(name); }

    // Loading: replace all rows, open, stand on the first row, then fire after-open and after-scroll.
    // A list that arrives in several packets loads through a PacketLoader.
    void loadPacket(const DataPacket& packet);
    void close();                // drops rows and changes; state becomes inactive
    DataPacket toPacket() const; // the visible rows as a data packet

    State state() const;
    bool isActive() const;
    bool isEmpty() const;    // also true when closed
    int recordCount() const; // visible rows
    int recNo() const;       // 0-based current visible row, -1 when empty
    bool bof() const;
    bool eof() const;

    // Navigation posts a pending edit or insert first (a post that throws cancels the move), then moves
    // within the rows as the post left them. after-scroll fires when another row becomes current; a move
    // that stays on its row (first() on the first row, next() on the last) fires nothing. Loading,
    // filter switches, a successful locate and a delete fire it too; insert, append and cancel do not.
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int row);

    // First visible row whose listed fields ("A;B;C") equal the values, ignoring letter case; values are
    // compared as field text (asString) so a remembered display text finds its row. Moves there.
    bool locate(const QString& fieldNames, const QVariantList& values);

    // Editing cycle. before-edit, before-post, before-delete may throw to abort (the state is unchanged).
    // edit() works in browse (a no-op while editing) and throws csa::Abort on an empty set. A post that
    // changed nothing logs nothing. Deleting a row being inserted cancels the insert.
    void edit();
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    void post();
    void cancel();
    void deleteRecord();

    // Change log.
    ChangePacket changePacket() const;
    int changeCount() const;
    void mergeChangeLog();
    void cancelUpdates(); // restores modified and deleted rows, drops inserted ones

    // Bound controls stop following while disabled (nesting); enabling refreshes them.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // Filter: "FIELD = 'literal'" conditions joined by AND (blanks around "=" are free, a quote inside the
    // literal is doubled); a row passes when every field's asString() equals its literal exactly.
    // Switching the filter or changing it while filtering stands on the first visible row.
    void setFilter(const QString& expression); // throws csa::Error on an expression it cannot read
    const QString& filter() const;
    void setFiltered(bool on);
    bool isFiltered() const;

    // Hooks (set by the owning window).
    Hook beforeEdit, beforePost, afterPost, beforeInsert, afterInsert, beforeDelete, afterDelete,
        beforeCancel, afterCancel, afterOpen, afterClose, afterScroll;
    void setGetText(const QString& fieldName, GetTextHook hook);
    void setSetText(const QString& fieldName, SetTextHook hook);

    // Raw access for models: value of visible row `row`, field `column` (no hooks).
    QVariant valueAt(int row, int column) const;
    QString displayTextAt(int row, int column) const; // through the getText hook, as a grid shows it

Q_SIGNALS:
    void stateChanged(csa::RecordSet::State state);
    void currentChanged();                  // another row is current (also after load)
    void fieldChanged(int fieldIndex);      // a value of the current row changed
    void rowsReset();                       // rows replaced (load, close, filter, cancel updates)
    void rowsAppended(int first, int last); // visible rows added at the end while a long list loads
    void rowChanged(int row);               // a visible row's values changed
    void rowInserted(int row);
    void rowRemoved(int row);
    void focusRequested(int fieldIndex);
    void editMaskChanged(int fieldIndex);
    // Emitted by post() first, before its before-post hook: bound controls hand in their pending text.
    void updatingRecord();

private:
    friend class Field;
    friend class PacketLoader;
    friend struct RecordSetImpl;
    std::unique_ptr<RecordSetImpl> d;
};

} // namespace csa
