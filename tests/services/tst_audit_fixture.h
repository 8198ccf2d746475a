#pragma once

#include "csa/data/packet.h"
#include "csa/lib/busy.h"
#include "csa/lib/prompts.h"
#include "csa/testsupport/general_database.h"
#include "csa/testsupport/scripted_server.h"

#include <QDateTime>
#include <QMap>
#include <QVariant>
#include <memory>

class QAbstractButton;

namespace csa {
class RecordSet;
class TfrmContServAss;
} // namespace csa

// The main window of the audit, save and delete tests: an operator signed on, a small general database
// that grants the two permissions (csa::test::permissionTables()), the scripted server and a loaded list of
// CSAs.
namespace audit {

using csa::test::kAuditor;
using csa::test::kChief;
using csa::test::kClerk;
using csa::test::kManager;

// Columns of the list grid: the situation picture, the verdict and the service date.
constexpr int kSituationColumn = 0;
constexpr int kVerdictColumn = 1;
constexpr int kDateColumn = 3;

// One CSA of the list by the fields a test cares about; the key fields and the situation have defaults
// (company "01", employee "0000000001", client "C1", branch "0000000001", 10/03/2008, number "00001",
// situation "P").
using Csa = QMap<QString, QVariant>;
csa::DataPacket servPresPacket(const QList<Csa>& rows);

// One change of a change packet, by field name: the values as last read and the new values it carries.
struct SentChange {
    csa::RowChange::Kind kind;
    QVariantMap original;
    QVariantMap changed;
};

// The service date of the default key.
QDateTime serviceDate();

// The list that the window shows after the filter, with the server answering every reading call of the
// screen with an empty (or, for the description, one-row) packet and every write with success.
class AuditWindow {
public:
    AuditWindow(const QString& operatorCode, const QList<Csa>& rows);
    ~AuditWindow();
    AuditWindow(const AuditWindow&) = delete;
    AuditWindow& operator=(const AuditWindow&) = delete;

    csa::TfrmContServAss& window() const;
    csa::RecordSet& list() const; // cdsServPres

    // What GetServPres answers from now on (the list as the server holds it).
    void serverList(const QList<Csa>& rows);

    // The stored value of a field of the current CSA.
    QString text(const QString& field) const;

    // The user clicks a cell of the list grid.
    void clickCell(int row, int column);
    // The user clicks a command button, which must be enabled.
    void clickCommand(QAbstractButton* button);

    // The methods called so far that are among `wanted`, in call order.
    QStringList methodsAmong(const QStringList& wanted) const;

    // The changes of the n-th call of `method`, in its `packet`-th argument.
    QList<SentChange> sentChanges(const QString& method, int call = 0, int packet = 0) const;

    csa::test::ScriptedServer server;
    csa::RecordingPrompter prompts;
    QStringList cacheRefreshes; // names handed to Orvane::AtualizaLocalCache
    // The busy indicator's kind during each call of GetDescServPres, SetServPres and SetAtivCSA that
    // their default answers served (0: the indicator was off).
    QMap<QString, QList<int>> busyDuring;

private:
    csa::test::GeneralDatabase m_database;
};

} // namespace audit
