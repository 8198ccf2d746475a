// Times GetServPres asked for in parts, as a client on loopback sees it: from the call to the first part,
// and to the reply. The parts are not decoded (only the first, after it is timed, for its row count), so
// the total is the server's list and the wire, not a record set's load.

#include "csa/data/errors.h"
#include "csa/data/packet.h"
#include "csa/net/call.h"
#include "csa/net/protocol.h"
#include "csa/net/tcp_transport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <algorithm>

namespace {

constexpr char kModule[] = "KOV01500.rdmContServAss";

// The figures of one run. `parts` counts the reply as well, so a list that came whole has parts =
// 1, firstPartMs = -1 and all its rows in firstPartRows.
struct Round {
    double firstPartMs = -1; // -1: the list came whole in the reply
    qsizetype firstPartRows = 0;
    int parts = 0;
    qint64 bytes = 0;
    double totalMs = 0;
};

// Expects one operator a line, as code, tab, password, and takes the first match. Lines that do
// not split into exactly two fields are skipped; trimmed() also drops a trailing tab, so a code
// with an empty password counts as not found.
QString passwordOf(const QString& file, const QString& operatorCode) {
    QFile passwords(file);
    if (!passwords.open(QIODevice::ReadOnly | QIODevice::Text))
        throw csa::Error(QStringLiteral("Cannot read %1").arg(file));
    while (!passwords.atEnd()) {
        const QList<QByteArray> line = passwords.readLine().trimmed().split('\t');
        if (line.size() == 2 && QString::fromUtf8(line[0]) == operatorCode)
            return QString::fromUtf8(line[1]);
    }
    throw csa::Error(QStringLiteral("No password for %1 in %2").arg(operatorCode, file));
}

// Midnight is taken in UTC, so the argument does not depend on the time zone of the machine. An
// impossible date such as 2023-02-30 throws here, before any list is asked for.
QCborValue dateArgument(const QString& text) {
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        throw csa::Error(QStringLiteral("Invalid date \"%1\"").arg(text));
    return csa::encodeArgument(QDateTime(date, QTime(0, 0), Qt::UTC));
}

// Holds one connection, opened in the constructor and used for the sign-on and then for every run,
// so connecting is not part of the measured time.
class Client {
public:
    Client(quint16 port, int timeoutMs) {
        csa::TransportSettings settings;
        settings.timeoutMs = timeoutMs;
        m_transport.configure(settings);
        m_transport.open(QStringLiteral("127.0.0.1"), port);
    }

    csa::CallReply call(const QString& method, const QCborArray& args, csa::PartSink onPart = {}) {
        csa::CallRequest request;
        request.id = ++m_lastId;
        request.module = QString::fromLatin1(kModule);
        request.method = method;
        request.args = args;
        // Must come before the move below, which may leave onPart empty. Without a sink, as for
        // the sign-on, the reply is asked for whole.
        request.inParts = bool(onPart);
        request.onPart = std::move(onPart);
        return m_transport.call(request);
    }

private:
    csa::TcpTransport m_transport;
    qint64 m_lastId = 0;
};

// Both times are read from one timer started just before the call. Work that is not to be timed,
// such as decoding, waits until the total has been taken.
Round listOnce(Client& client, const QCborArray& args) {
    Round round;
    QByteArray firstPart;
    QElapsedTimer timer;
    timer.start();
    const csa::CallReply reply = client.call(QStringLiteral("GetServPres"), args, [&](QByteArray part) {
        if (round.parts++ == 0) {
            // The clock is read before the part is stored, and the part is only kept here:
            // decoding it now would add to the total.
            round.firstPartMs = double(timer.nsecsElapsed()) / 1e6;
            firstPart = std::move(part);
            // The size is taken from firstPart because `part` has been moved from.
            round.bytes += firstPart.size();
        } else {
            round.bytes += part.size();
        }
    });
    round.totalMs = double(timer.nsecsElapsed()) / 1e6;
    // A refusal throws, so a refused run never reaches the medians.
    if (!reply.ok)
        throw csa::Error(QStringLiteral("GetServPres refused: %1").arg(reply.errorMessage));
    // The reply carries the last part, or the whole list when no part came before it.
    const QByteArray last = reply.result.toByteArray();
    round.bytes += last.size();
    round.firstPartRows = csa::DataPacket(round.parts > 0 ? firstPart : last).rows().size();
    // Counts the reply: three calls of the sink give parts = 4. It must follow the line above,
    // which tells by parts > 0 whether firstPart was filled.
    ++round.parts;
    return round;
}

// Takes a copy, so sorting leaves the caller's list in run order. Five values give the third
// smallest; four also give the third, the upper of the middle two; none give 0.
double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Times GetServPres in parts against a running csa-server on 127.0.0.1: every client, every employee, "
        "from --from to --to."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("The server's port."), QStringLiteral("port")},
        {QStringLiteral("operator"), QStringLiteral("Operator to sign on as."), QStringLiteral("code"),
         QStringLiteral("ADMIN")},
        {QStringLiteral("passwords"), QStringLiteral("The seeding's password file."), QStringLiteral("file")},
        {QStringLiteral("from"), QStringLiteral("First service date (yyyy-mm-dd)."), QStringLiteral("date")},
        {QStringLiteral("to"), QStringLiteral("Last service date (yyyy-mm-dd)."), QStringLiteral("date")},
        {QStringLiteral("runs"), QStringLiteral("Measured runs after one warm-up."), QStringLiteral("n"),
         QStringLiteral("5")},
    });
    parser.process(app);
    QTextStream out(stdout);
    try {
        // QCommandLineParser has no required options, so they are checked by hand, after process()
        // has dealt with --help.
        for (const char* required : {"port", "passwords", "from", "to"}) {
            if (!parser.isSet(QString::fromLatin1(required)))
                throw csa::Error(QStringLiteral("--%1 is required").arg(QString::fromLatin1(required)));
        }
        const quint16 port = quint16(parser.value(QStringLiteral("port")).toUInt());
        const QString operatorCode = parser.value(QStringLiteral("operator"));
        // Ten minutes, so that a long list is measured and not cut off.
        Client client(port, 600000);
        const csa::CallReply signOn =
            client.call(QString::fromLatin1(csa::kSignOnMethod),
                        {operatorCode, passwordOf(parser.value(QStringLiteral("passwords")), operatorCode)});
        if (!signOn.ok)
            throw csa::Error(QStringLiteral("Sign-on refused: %1").arg(signOn.errorMessage));
        // Built once, so every run asks for the same list.
        const QCborArray args{dateArgument(parser.value(QStringLiteral("from"))),
                              dateArgument(parser.value(QStringLiteral("to"))),
                              QString(),
                              QStringLiteral("T"),
                              QString(),
                              QStringLiteral("T")};
        // Text that is not a number reads as 0 and is raised to 1, so at least one measured run
        // follows the warm-up.
        const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
        QList<double> firstParts;
        QList<double> totals;
        out << "run\tfirst part ms\tfirst part rows\tparts\tMB\ttotal ms\n";
        // Run 0 is the warm-up: with 5 runs the list is fetched six times, and the medians use the
        // last five. Each row is flushed as its run ends, so progress shows during long runs.
        for (int run = 0; run <= runs; ++run) {
            const Round round = listOnce(client, args);
            out << (run == 0 ? QStringLiteral("warm-up") : QString::number(run)) << '\t'
                << QString::number(round.firstPartMs, 'f', 1) << '\t' << round.firstPartRows << '\t'
                << round.parts << '\t' << QString::number(double(round.bytes) / 1e6, 'f', 1) << '\t'
                << QString::number(round.totalMs, 'f', 0) << Qt::endl;
            if (run > 0) {
                firstParts.append(round.firstPartMs);
                totals.append(round.totalMs);
            }
        }
        // The four tabs leave the rows, parts and MB columns empty, so the second median falls
        // under "total ms". If the lists came whole, the first median is -1.0.
        out << "median\t" << QString::number(median(firstParts), 'f', 1) << "\t\t\t\t"
            << QString::number(median(totals), 'f', 0) << Qt::endl;
    } catch (const csa::Error& error) {
        // Errors go to stderr, which keeps them out of a table redirected to a file.
        QTextStream(stderr) << error.message() << Qt::endl;
        return 1;
    }
    return 0;
}
