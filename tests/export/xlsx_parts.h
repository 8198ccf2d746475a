#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The parts of an XLSX file as the spreadsheet programs read them.
namespace exporttest {

// One part of the zip ("xl/worksheets/sheet1.xml"), through unzip; empty when missing.
QByteArray xlsxPart(const QString& file, const QString& part);

// A cell of sheet 1 as written: its type attribute ("inlineStr", "" for a number), its value (the text
// of an inline string, else <v>) and the number format of its style ("" for General).
struct SheetCell {
    QString type;
    QString value;
    QString numberFormat;
    bool bold = false;
    bool operator==(const SheetCell&) const = default;
};
SheetCell sheetCell(const QString& file, const QString& reference);

// The Excel serial number of a day.
QString serialOf(int year, int month, int day);

} // namespace exporttest
