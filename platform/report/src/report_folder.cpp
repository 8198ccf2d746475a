/*
 * Locates report definitions on disk: it settles the folder, lists the files that carry a given
 * prefix and resolves a file name to a path. The folder and the company name come from the user's
 * settings file, with built-in fallbacks. Names are compared without regard to case, even where
 * the file system distinguishes it.
 */
#include "csa/report/report_folder.h"

#include "csa/report/report_definition.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <algorithm>

namespace csa::report {

namespace {

const QString kExtension = QStringLiteral(".QR2");

// The organization and application names decide which INI file is read, so both must be set on the
// application before the first call.
QSettings programSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                     QCoreApplication::applicationName());
}

} // namespace

// The environment variable wins over the setting, and the setting over the folder beside the
// program. A relative folder is resolved against the current directory.
QString definitionFolder() {
    QString folder = qEnvironmentVariable("CSA_REPORT_DIR");
    if (folder.isEmpty())
        folder = programSettings().value(QStringLiteral("Reports/folder")).toString();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/csa/reports");
    return QDir::cleanPath(QDir(folder).absolutePath());
}

QString companyName() {
    const QString company = programSettings().value(QStringLiteral("Reports/company")).toString();
    return company.isEmpty() ? QStringLiteral("Controle de Serviços Associados") : company;
}

QList<DefinitionEntry> findDefinitions(const QString& folder, const QString& prefix) {
    QList<DefinitionEntry> entries;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : names) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive) || !name.endsWith(kExtension, Qt::CaseInsensitive))
            continue;
        // With the prefix REL, "REL012.QR2" has 10 characters, less 3 and 4, which leaves the code
        // 012. A name with nothing in between is skipped.
        const QString code = name.mid(prefix.size(), name.size() - prefix.size() - kExtension.size());
        if (code.isEmpty())
            continue;
        const QString title = definitionTitle(QDir(folder).filePath(name));
        entries.append({title.isEmpty() ? name : title, code, name});
    }
    // Codes compare as text, so "10" comes before "9".
    std::sort(entries.begin(), entries.end(),
              [](const DefinitionEntry& a, const DefinitionEntry& b) { return a.code < b.code; });
    return entries;
}

QString definitionPath(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    if (fileName.isEmpty() || !dir.exists())
        return {};
    // An exact match is preferred, so the scan below matters only when the case differs.
    if (dir.exists(fileName))
        return dir.filePath(fileName);
    for (const QString& name : dir.entryList(QDir::Files))
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

} // namespace csa::report
