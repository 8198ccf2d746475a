/*
 * Decides what a change packet may do with each column, from one table of roles. servPresRole
 * looks a name up in it, while servPresStoredFields uses the same table to pick the stored columns
 * out of the layout. An entry therefore has two effects: it sets the role and makes the column
 * count as stored. The writer relies on both when it refuses changes and compares a packet with
 * the stored row.
 */
#include "servpres_fields.h"

#include "csa/contracts/layouts.h"

#include <QHash>

namespace csa::methods {

namespace {

// Built on the first call and kept until the program ends, so the reference stays valid.
const QHash<QString, FieldRole>& roles() {
    static const QHash<QString, FieldRole> table{
        {QStringLiteral("CDEMPRESA"), FieldRole::Key},
        {QStringLiteral("CDFUNC"), FieldRole::Key},
        {QStringLiteral("CDCLIENTE"), FieldRole::Key},
        {QStringLiteral("DTSERVPREST"), FieldRole::Key},
        {QStringLiteral("NRSERVPREST"), FieldRole::Key},
        {QStringLiteral("IDRESUAUDITCSA"), FieldRole::Audit},
        {QStringLiteral("DSOBSAUDITCSA"), FieldRole::Audit},
        {QStringLiteral("CDOPERAUDITCSA"), FieldRole::AuditStamp},
        {QStringLiteral("DTHRAUDITCSA"), FieldRole::AuditStamp},
        {QStringLiteral("CDINTECLIE"), FieldRole::Reference},
        {QStringLiteral("NMINTCLIENTE"), FieldRole::Reference},
        {QStringLiteral("CDTIPOSERV"), FieldRole::Reference},
        {QStringLiteral("NRSEQAGESERV"), FieldRole::Reference},
        {QStringLiteral("NRSERVCONT"), FieldRole::Reference},
        {QStringLiteral("CDPROJETO"), FieldRole::Reference},
        {QStringLiteral("NRBASELINEPR"), FieldRole::Reference},
        {QStringLiteral("DSREFERENCIA"), FieldRole::Reference},
        {QStringLiteral("NRLICENCAUSO"), FieldRole::InsertReference},
        {QStringLiteral("NRPROPOSKOV"), FieldRole::InsertReference},
        {QStringLiteral("NRVERPROPKOV"), FieldRole::InsertReference},
        // The branch that runs the project follows the project.
        {QStringLiteral("CDFILIAL"), FieldRole::Derived},
        {QStringLiteral("DTHRENTR1TUR"), FieldRole::ServerOwned},
        {QStringLiteral("DTHRSAID1TUR"), FieldRole::ServerOwned},
        {QStringLiteral("DTHRENTR2TUR"), FieldRole::ServerOwned},
        {QStringLiteral("DTHRSAID2TUR"), FieldRole::ServerOwned},
        {QStringLiteral("DTHRENTR1FAT"), FieldRole::ServerOwned},
        {QStringLiteral("DTHRSAID1FAT"), FieldRole::ServerOwned},
        {QStringLiteral("DTHRENTR2FAT"), FieldRole::ServerOwned},
        {QStringLiteral("DTHRSAID2FAT"), FieldRole::ServerOwned},
        {QStringLiteral("DTINCLUSAOCSA"), FieldRole::ServerOwned},
        {QStringLiteral("CDOPERINCLCSA"), FieldRole::ServerOwned},
        {QStringLiteral("NRSEQUCHT"), FieldRole::ServerOwned},
        {QStringLiteral("IDSITSERVPREST"), FieldRole::ServerOwned},
        {QStringLiteral("QTHRAPROFATU"), FieldRole::ServerOwned},
        {QStringLiteral("QTHRAPRCOMIS"), FieldRole::ServerOwned},
        {QStringLiteral("QTHREXTRSERV"), FieldRole::ServerOwned},
    };
    return table;
}

} // namespace

FieldRole servPresRole(const QString& field) {
    // CDFILIAL is listed with the same role that an unknown name falls back to; its entry still
    // matters, because without it servPresStoredFields would leave the column out and
    // checkUnchanged would no longer compare it.
    return roles().value(field, FieldRole::Derived);
}

const QStringList& servPresStoredFields() {
    static const QStringList stored = [] {
        QStringList names;
        // Walks the layout and not the table, because a QHash has no dependable order. A name that
        // is only in the table is left out.
        for (const FieldDef& field : layouts::cdsServPres()) {
            if (roles().contains(field.name))
                names.append(field.name);
        }
        return names;
    }();
    return stored;
}

} // namespace csa::methods
