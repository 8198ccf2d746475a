// Data packet benchmark: builds a realistic cdsServPres list, encodes it, loads it into a record set
// and reports times, packet size and resident memory per row. Takes no options but --help.

#include "bench_command_line.h"
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/data/recordset.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>

namespace {

constexpr int rowCount = 100'000;

// Resident and peak resident memory of this process, in KiB.
qint64 statusKiB(const char* key) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Pools of realistic values, built once, so that the encode loop measures the encoding.
struct Pools {
    Pools() {
        // A fixed seed gives the same sequence of random numbers in each run, so that results of
        // different runs stay comparable.
        QRandomGenerator random(42);
        const QStringList first{"João",      "Maria",   "José",   "Ana",      "Antônio",
                                "Francisca", "Carlos",  "Márcia", "Paulo",    "Adriana",
                                "Luís",      "Juliana", "Sérgio", "Patrícia", "Fábio"};
        const QStringList last{"da Silva",  "dos Santos", "Oliveira", "Souza", "Rodrigues",
                               "Ferreira",  "Alves",      "Pereira",  "Lima",  "Gomes",
                               "Conceição", "Ribeiro",    "Araújo"};
        const QStringList trade{"Comércio",    "Indústria", "Distribuidora", "Serviços", "Tecnologia",
                                "Transportes", "Alimentos", "Construtora",   "Farmácia", "Agropecuária"};
        for (int i = 0; i < 400; ++i) {
            // Zero-padded to ten digits: the first is 0000000001. Code and name are appended
            // together, so one index fits both lists.
            employees.append(QString("%1").arg(i + 1, 10, 10, QChar('0')));
            employeeNames.append(first[random.bounded(first.size())] + ' ' +
                                 last[random.bounded(last.size())] + ' ' + last[random.bounded(last.size())]);
        }
        // These five lists grow in step and hold 300 entries each; writeRow relies on it to get a
        // client's code, registration, name, branch and contact from one index.
        for (int i = 0; i < 300; ++i) {
            clients.append(QString("%1").arg(1000 + i * 7, 21, 10, QChar('0')));
            // Eight digits and a six-digit suffix make 14 characters: i = 1 gives 10003571000001.
            registrations.append(QString("%1%2").arg(10'000'000 + i * 3571).arg(i % 100, 6, 10, QChar('0')));
            clientNames.append(trade[random.bounded(trade.size())] + ' ' + last[random.bounded(last.size())] +
                               " Ltda.");
            branches.append("Filial " + last[random.bounded(last.size())]);
            contacts.append(first[random.bounded(first.size())] + ' ' + last[random.bounded(last.size())]);
        }
        const QStringList services{"Consultoria em implantação do módulo financeiro",
                                   "Treinamento de usuários",
                                   "Suporte técnico presencial",
                                   "Desenvolvimento de relatórios gerenciais",
                                   "Migração de dados",
                                   "Análise de processos de faturamento"};
        serviceNames = services;
        // Runs after the client loop because the references below take names from clientNames. The
        // four lists share an index; entry 35 takes service 35 % 6 = 5 and phase 35 % 9 + 1 = 9.
        for (int i = 0; i < 120; ++i) {
            projects.append(QString("PRJ%1").arg(i, 7, 10, QChar('0')));
            projectNames.append("Projeto de " + services[i % services.size()] + " - fase " +
                                QString::number(i % 9 + 1));
            proposals.append(QString("%1").arg(20'240'000 + i * 13, 10, 10, QChar('0')));
            proposalRefs.append("Proposta comercial de " + services[i % services.size()].toLower() +
                                " para " + clientNames[i % clientNames.size()]);
        }
        const QString base = "Atividade realizada conforme o cronograma acordado com o cliente; houve atraso "
                             "na liberação do ambiente de testes e a validação ficou para a próxima visita. ";
        // Each text is 200 characters long: 190 of the doubled base and a tail cut to 10.
        for (int i = 0; i < 50; ++i)
            observations.append(QString(base + base).left(190) + QString(" Obs. nº %1").arg(i).left(10));
        for (int i = 0; i < 20; ++i)
            operators.append(QString("OPER%1").arg(i, 4, 10, QChar('0')));
    }

    QStringList employees, employeeNames, clients, registrations, clientNames, branches, contacts,
        serviceNames, projects, projectNames, proposals, proposalRefs, observations, operators;
};

// Spreads rows over a pool without a random generator, so the choice depends only on row, salt and
// pool size. Equal salts on pools of equal size give the same index: row 1 with salt 3 on 300
// entries is (7919 + 314187) % 300 = 206. The pool must not be empty. The product is computed in
// int, which has room for the rows used here but overflows at about 271,000.
template <typename T> const T& pick(const QList<T>& pool, int row, int salt) {
    return pool[(row * 7919 + salt * 104'729) % pool.size()];
}

// Counts days from 1 January 2024 and minutes from midnight: at(1, 570) is 2 January, 09:30. The
// minutes must stay below 1440, since QTime wraps at midnight without moving the date.
QDateTime at(int dayOffset, int minutes) {
    return csa::wallClock(QDate(2024, 1, 1).addDays(dayOffset), QTime(0, 0).addSecs(minutes * 60));
}

// The fields are written by position, in the order of the cdsServPres layout, so each of the 47
// needs exactly one add call per row, a null where there is no value. Leaving one out would shift
// the fields behind it. The row number alone decides the content.
void writeRow(csa::PacketWriter& out, const Pools& p, int row) {
    // Service dates repeat after 360 rows and run from 1 January to 25 December 2024. Four rows in
    // five have a second shift, and one in four is audited.
    const int day = row % 360;
    const bool secondShift = row % 5 != 0;
    const bool audited = row % 4 == 0;
    // One index for the project, proposal and reference columns, so that they agree within a row:
    // row 5 takes 155 % 120 = 35.
    const int proposal = (row * 31) % p.proposals.size();
    out.beginRow();
    out.addDateTime(at(day, 0));                                     // DTSERVPREST
    out.addDateTime(at(day, 8 * 60));                                // DTHRENTR1TUR
    out.addDateTime(at(day, 12 * 60));                               // DTHRSAID1TUR
    secondShift ? out.addDateTime(at(day, 13 * 60)) : out.addNull(); // DTHRENTR2TUR
    secondShift ? out.addDateTime(at(day, 17 * 60 + 30)) : out.addNull();
    out.addDateTime(at(day, 8 * 60)); // DTHRENTR1FAT
    out.addDateTime(at(day, 12 * 60));
    secondShift ? out.addDateTime(at(day, 13 * 60)) : out.addNull();
    secondShift ? out.addDateTime(at(day, 17 * 60)) : out.addNull();
    // Entered the day after the service, between 09:00 and 09:59: row 61 gets 09:01.
    out.addDateTime(at(day + 1, 9 * 60 + row % 60));          // DTINCLUSAOCSA
    out.addString(pick(p.operators, row, 1));                 // CDOPERINCLCSA
    out.addString(pick(p.employees, row, 2));                 // CDFUNC
    // The same salt as the code above and a pool of equal size, so this is the name of that
    // employee.
    out.addString(pick(p.employeeNames, row, 2));             // NMFUNC
    out.addString(pick(p.registrations, row, 3));             // NRINSJURCLIE
    out.addString(pick(p.clientNames, row, 3));               // NMFANTCLIE
    out.addString(row % 3 == 0 ? u"F" : u"J");                // IDTPIJURCLIE
    out.addString(p.projectNames[proposal].left(50));         // DSREFERENCIA
    out.addString(p.proposals[proposal]);                     // NRPROPOSKOV
    out.addString(p.projectNames[proposal]);                  // NMPROJETO
    out.addString(u"01");                                     // NRVERPROPKOV
    out.addString(QStringView(pick(p.employees, row, 4)));    // NRLICENCAUSO
    out.addString(pick(p.branches, row, 3));                  // NMFANTLUSO
    out.addString(u"03");                                     // CDINTECLIE
    out.addString(pick(p.contacts, row, 3));                  // NMINTCLIENTE
    out.addString(u"012");                                    // CDTIPOSERV
    out.addString(pick(p.serviceNames, row, 5));              // NMTIPOSERV
    out.addString(pick(p.clients, row, 3));                   // CDCLIENTE
    out.addString(u"01");                                     // CDEMPRESA
    out.addString(u"001");                                    // NRSEQAGESERV
    out.addString(u"002");                                    // NRSERVCONT
    row % 6 == 0 ? out.addString(u"00042") : out.addNull();   // NRSEQUCHT
    out.addString(row % 3 == 0 ? u"C" : u"P");                // IDSITSERVPREST
    out.addString(p.projects[proposal]);                      // CDPROJETO
    out.addString(u"001");                                    // NRBASELINEPR
    out.addString(u"0001");                                   // CDFILIAL
    out.addString(QString(p.proposals[proposal] + u" - 01")); // PROPOSTA
    out.addString(p.proposalRefs[proposal].left(100));        // DSREFEPROPOSKOV
    // Agrees with the shifts written above: 08:00 to 12:00 and 13:00 to 17:30 make 8.5 hours, the
    // morning alone 4. The next field follows the second set of times, which ends at 17:00, and so
    // has 8.
    out.addFloat(secondShift ? 8.5 : 4.0);                    // QTHRAPROFATU
    out.addFloat(secondShift ? 8.0 : 4.0);                    // QTHRAPRCOMIS
    out.addFloat(row % 7 == 0 ? 1.5 : 0.0);                   // QTHREXTRSERV
    out.addString(u"00001");                                  // NRSERVPREST
    out.addString(QString(u"Incluída em 02/01/2024 09:15 por " + pick(p.operators, row, 1))); // DTINCLUSAO
    // The five audit fields are filled together or are null together. Salt 6 is used here and for
    // CDOPERAUDITCSA, so the text and the code name the same operator.
    audited ? out.addString(QString(u"Auditada em 03/01/2024 14:20 por " + pick(p.operators, row, 6)))
            : out.addNull();
    // Audited rows are the multiples of 4, so the test on 8 splits them in half: row 8 gets NC,
    // row 12 CO.
    audited ? out.addString(row % 8 == 0 ? u"NC" : u"CO") : out.addNull(); // IDRESUAUDITCSA
    audited ? out.addString(pick(p.observations, row, 7)) : out.addNull(); // DSOBSAUDITCSA
    audited ? out.addString(pick(p.operators, row, 6)) : out.addNull();    // CDOPERAUDITCSA
    audited ? out.addDateTime(at(day + 2, 14 * 60 + 20)) : out.addNull();  // DTHRAUDITCSA
    out.endRow();
}

void line(const char* what, const QString& value) {
    std::printf("| %-44s | %16s |\n", what, qPrintable(value));
}

QString ms(qint64 nanoseconds) {
    return QString::number(double(nanoseconds) / 1e6, 'f', 1) + " ms";
}

} // namespace

// Runs the stages in a fixed order, each with a restarted timer, and prints only after the last
// one, so that output does not disturb times or memory readings.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Encodes and loads a list of 100,000 CSAs."));
    csa::bench::processCommandLine(parser);
    // Built before the first memory reading, so that the pools count as part of the baseline.
    const Pools pools;
    const qint64 baseKiB = statusKiB("VmRSS:");

    QElapsedTimer timer;
    timer.start();
    csa::PacketWriter writer(csa::layouts::cdsServPres());
    for (int row = 0; row < rowCount; ++row)
        writeRow(writer, pools, row);
    csa::DataPacket packet = writer.finish();
    // Covers the construction of the writer, all rows and finish(), which yields the packet.
    const qint64 encodeNs = timer.nsecsElapsed();
    const qsizetype packetBytes = packet.bytes().size();

    // Read while the packet is already in memory, so that the growth up to the reading after
    // loadPacket comes from the load and not from the encoding.
    const qint64 beforeLoadKiB = statusKiB("VmRSS:");
    csa::RecordSet set("cdsServPres", csa::layouts::cdsServPres());
    timer.restart();
    set.loadPacket(packet);
    const qint64 loadNs = timer.nsecsElapsed();
    const qint64 afterLoadKiB = statusKiB("VmRSS:");
    // Lets go of this copy of the packet before the next reading, which then shows what stays
    // resident once the list is loaded.
    packet = {};
    const qint64 afterReleaseKiB = statusKiB("VmRSS:");

    timer.restart();
    set.last();
    const QVariantList key{set["CDEMPRESA"].value(), set["CDFUNC"].value(), set["CDCLIENTE"].value(),
                           set["NRLICENCAUSO"].value(), set["DTSERVPREST"].value()};
    set.first();
    const bool found = set.locate("CDEMPRESA;CDFUNC;CDCLIENTE;NRLICENCAUSO;DTSERVPREST", key);
    const qint64 locateNs = timer.nsecsElapsed();

    timer.restart();
    qsizetype textChars = 0;
    for (int row = 0; row < set.recordCount(); ++row) {
        // Zero-based positions in the order of writeRow: DTSERVPREST, NMFUNC, NMFANTCLIE,
        // DSREFERENCIA, NMTIPOSERV and PROPOSTA. The lengths are summed and printed at the end, so
        // that the texts are really used.
        for (int column : {0, 12, 14, 16, 25, 35})
            textChars += set.displayTextAt(row, column).size();
    }
    const qint64 scanNs = timer.nsecsElapsed();

    timer.restart();
    const qsizetype reencoded = set.toPacket().bytes().size();
    const qint64 reencodeNs = timer.nsecsElapsed();

    // The rules are two characters wider than the columns, 46 for 44 and 18 for 16, to cover the
    // spaces beside the bars. The temporary byte arrays live until the printf call is over, so
    // their pointers stay valid for it.
    std::printf("| %-44s | %16s |\n|%s|%s|\n", "cdsServPres, 47 fields", "value",
                QByteArray(46, '-').constData(), QByteArray(18, '-').constData());
    line("rows", QString::number(set.recordCount()));
    line("encode (PacketWriter)", ms(encodeNs));
    line("packet size", QString::number(double(packetBytes) / (1024 * 1024), 'f', 1) + " MiB");
    line("packet bytes per row", QString::number(packetBytes / rowCount));
    line("decode + load into RecordSet", ms(loadNs));
    // Nanoseconds become seconds first: a load of 250 ms gives 100,000 / 0.25 = 400,000 rows/s.
    line("load rate", QString::number(qint64(rowCount / (double(loadNs) / 1e9))) + " rows/s");
    // KiB to bytes, then per row: a growth of 50,000 KiB is 512 B. Where /proc cannot be read,
    // both readings are -1 and the growth shows as 0.
    line("client memory per row (RSS growth on load)",
         QString::number((afterLoadKiB - beforeLoadKiB) * 1024.0 / rowCount, 'f', 0) + " B");
    line("resident after load, packet released", QString::number(afterReleaseKiB - baseKiB) + " KiB");
    // The peak of the whole process so far, pools and encoding included, with no baseline taken
    // off.
    line("peak resident (VmHWM)", QString::number(statusKiB("VmHWM:")) + " KiB");
    line("locate last row by 5 keys", ms(locateNs) + (found ? "" : " (miss!)"));
    line("display text of 6 columns, every row", ms(scanNs));
    line("re-encode (toPacket)", ms(reencodeNs));
    std::printf("(%lld characters shown, %lld bytes re-encoded)\n", qlonglong(textChars),
                qlonglong(reencoded));
    // The search also decides the exit code, so a script notices when the key was not found.
    return found ? 0 : 1;
}
