#pragma once

#include <QList>
#include <QString>

namespace csa::report {

// The folder of the report definitions: the environment variable CSA_REPORT_DIR, else the setting
// "Reports/folder" of the program's settings file (INI in the user's configuration place), else the one
// installed beside the program, <program folder>/../share/csa/reports.
QString definitionFolder();

// The company printed in report headers: the setting "Reports/company", else the system's name.
QString companyName();

struct DefinitionEntry {
    QString title; // from the definition; the file name when it has none
    QString code;  // the file name between the prefix and ".QR2"
    QString fileName;
};

// The definitions "<prefix><code>.QR2" of a folder (the extension in any letter case), by code.
QList<DefinitionEntry> findDefinitions(const QString& folder, const QString& prefix);

// The path of a definition file in a folder: the exact name, else the one that differs only in letter
// case; empty when there is none.
QString definitionPath(const QString& folder, const QString& fileName);

} // namespace csa::report
