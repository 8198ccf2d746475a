#pragma once

#include <QString>

namespace csa {

class RecordSet;
class TfrmContServAss;

// The description that a new activity of the kind `kind` shows in the page's list: the name of the
// schedule item under the cursor of cdsAtivProj ("PROJETO") or of the general activity under the cursor
// of qryAtivGer ("GERAIS"), as the server lists an activity without a description of its own.
QString originDescription(TfrmContServAss& main, const QString& kind);

// Puts `description` into the current row of `list`, an activity that has just been stored, as read data:
// the list shows it, and no change packet carries it.
void showStoredDescription(RecordSet& list, const QString& description);

} // namespace csa
