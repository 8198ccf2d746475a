/*
 * Creates the demonstration groups and operators, each operator with a new random password, and
 * writes the passwords to an owner-only file. The database keeps only hashes, so that file is the
 * one place where the passwords can be read. The groups and operators are fixed tables in the
 * code, stored through OperatorStore. Finally the operator codes are sorted by role into World for
 * the later seeding stages.
 */
#include "seed/demo_operators.h"

#include "csa/serverdb/database_error.h"
#include "csa/serverdb/operators.h"
#include "csa/serverdb/secret_file.h"

#include <QRandomGenerator>

namespace csa::serverdb::demo {

namespace {

// Codes are converted as Latin-1 and names as UTF-8, so accented letters belong in names only.
struct DemoGroup {
    const char* code;
    const char* name;
    QStringList authorisations;
};

struct DemoOperator {
    const char* code;
    const char* name;
    QStringList groups;
    bool active;
};

// One group has no authorisations on purpose of the table's shape: its members get nothing from it
// when hasAuthorisation is asked.
const QList<DemoGroup>& demoGroups() {
    static const QList<DemoGroup> groups = {
        {"ADMIN", "Administradores", {QStringLiteral("ACSA"), QStringLiteral("AUDP")}},
        {"AUDITORIA", "Auditores", {QStringLiteral("AUDP")}},
        {"SUPERVISAO", "Supervisores", {QStringLiteral("ACSA")}},
        {"OPERACAO", "Operadores", {}},
    };
    return groups;
}

// The list covers the different cases: operators with one group, with two, with none, and one that
// is inactive. The codes must satisfy the store's rule of at most 12 characters without spaces.
const QList<DemoOperator>& demoOperators() {
    static const QList<DemoOperator> operators = {
        {"ADMIN", "Administrador do Sistema", {QStringLiteral("ADMIN")}, true},
        {"MSOUZA", "Mariana Souza", {QStringLiteral("AUDITORIA")}, true},
        {"RLIMA", "Rafael Lima", {QStringLiteral("SUPERVISAO"), QStringLiteral("OPERACAO")}, true},
        {"JSANTOS", "Juliana Santos", {QStringLiteral("OPERACAO")}, true},
        {"PCOSTA", "Paulo Costa", {QStringLiteral("OPERACAO"), QStringLiteral("AUDITORIA")}, true},
        {"CALMEIDA", "Carla Almeida", {}, true},
        {"AFERREIRA", "André Ferreira", {QStringLiteral("OPERACAO")}, false},
    };
    return operators;
}

QString randomPassword() {
    // Leaves out I, O, l, 0 and 1, which are easily confused when a password is copied by hand.
    // The 57 characters that remain are all ASCII, so toLatin1 in the listing loses nothing.
    static const QString alphabet =
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString password;
    // Each of the 20 characters is drawn from the system's random source, with an index from 0 to
    // 56; that makes about 116 bits per password.
    for (int i = 0; i < 20; ++i)
        password.append(alphabet.at(QRandomGenerator::system()->bounded(static_cast<int>(alphabet.size()))));
    return password;
}

} // namespace

QStringList writeOperators(const QSqlDatabase& db, const QString& passwordFile, int iterations,
                           World& world) {
    if (passwordFile.isEmpty())
        throw DatabaseError(QStringLiteral("Informe o arquivo que receberá as senhas dos operadores."));

    // Kept in the order of demoOperators, because the second loop finds each password by the
    // operator's position.
    QList<QString> passwords;
    QByteArray listing("# Senhas dos operadores de demonstração: operador, tabulação, senha.\n");
    for (const DemoOperator& demo : demoOperators()) {
        passwords.append(randomPassword());
        listing.append(demo.code).append('\t').append(passwords.last().toLatin1()).append('\n');
    }
    // Written before any operator is stored: if the file cannot be created, the exception comes
    // before there are accounts whose passwords nobody knows.
    writeOwnerOnlyFile(passwordFile, listing);

    OperatorStore store(db, iterations);
    // Groups come before operators because addToGroup refers to them by code.
    for (const DemoGroup& group : demoGroups()) {
        store.createGroup(QString::fromLatin1(group.code), QString::fromUtf8(group.name));
        for (const QString& authorisation : group.authorisations)
            store.grant(QString::fromLatin1(group.code), authorisation);
    }
    QStringList codes;
    for (qsizetype i = 0; i < demoOperators().size(); ++i) {
        const DemoOperator& demo = demoOperators().at(i);
        const QString code = QString::fromLatin1(demo.code);
        store.createOperator(code, QString::fromUtf8(demo.name), passwords.at(i));
        for (const QString& group : demo.groups)
            store.addToGroup(code, group);
        // createOperator stores every operator as active, so an inactive one needs this second
        // statement.
        if (!demo.active)
            store.setActive(code, false);
        codes.append(code);
    }
    // These codes repeat entries of demoOperators and must be changed along with them. An operator
    // may have several roles, and the inactive one is listed here too.
    world.entryOperators = {QStringLiteral("JSANTOS"), QStringLiteral("RLIMA"), QStringLiteral("PCOSTA"),
                            QStringLiteral("AFERREIRA")};
    world.auditors = {QStringLiteral("MSOUZA"), QStringLiteral("PCOSTA"), QStringLiteral("ADMIN")};
    world.supervisors = {QStringLiteral("RLIMA"), QStringLiteral("ADMIN")};
    return codes;
}

} // namespace csa::serverdb::demo
