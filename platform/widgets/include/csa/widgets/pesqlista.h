#pragma once

#include <QString>
#include <QStringList>

namespace csa {

class TDataSource;

namespace Pesqlista {

// Code lists: each code between underscores, entries joined by a comma, in the order of the rows they
// were chosen from, e.g. "_0001_,_0002_"; the empty text is the empty list. Codes keep their stored
// form (zero padding included).
QString codeList(const QStringList& codes);
QStringList codesOf(const QString& list); // the codes of a list; anything not in the form is ignored

// Multiple choice over the rows of the data source's record set: a modal list with a check box per row,
// pre-checked where the row's `keyField` is in `list`. `captions` is "title|empty-list text". An empty
// set shows the empty-list text as information. With `singleChoice` checking a row unchecks the others.
// On OK `list` becomes the code list of the checked rows (codes of the incoming list that no row carries
// are dropped) and the result is true; Cancel leaves `list` as it was and gives false.
// Throws csa::Error for a key field the set lacks.
bool PesquisaLista(TDataSource* dataSource, const QString& keyField, const QString& captions,
                   bool singleChoice, QString& list);

} // namespace Pesqlista
} // namespace csa
