/*
 * Table-driven checks of the Consiste helpers: zero padding, blank detection, document-number
 * clean-up, edit masks, weekday names, HH:MM arithmetic, and the checks on a server reply. Most
 * tests come as a pair in which the _data slot fills a table and its partner runs once per row,
 * fetching columns by name. The helpers under test are static calls, so rows share no state. The
 * exception is the message test, which installs a RecordingPrompter for its duration to catch what
 * would be shown. Refusals are expected as Error, and a stop after a shown message as Abort.
 */
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/lib/consiste.h"
#include "csa/lib/prompts.h"
#include "csa/net/call.h"

#include <QCborArray>
#include <QTest>

using namespace csa;

// Qt Test finds the tests by name through the slots: a slot called x_data supplies the rows for
// slot x, so both must be renamed together. The column names and types in QFETCH must match those
// in addColumn.
class TestConsiste : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ajusta_data();
    void ajusta();
    void emptyString_data();
    void emptyString();
    void ajustaInscricao_data();
    void ajustaInscricao();
    void pictPess_data();
    void pictPess();
    void nomeSemana_data();
    void nomeSemana();
    void hourArithmetic_data();
    void hourArithmetic();
    void hoursRefuseMalformedText_data();
    void hoursRefuseMalformedText();
    void reportDayTotals();
    void checkResultServ();
    void checkResultServFailure();
    void checkResultServItems_data();
    void checkResultServItems();
    void mensErro();
};

// The width is a minimum, not a fixed size: zeros are added on the left until the text reaches it,
// and a longer text comes back whole. So "123" at width 10 gains seven zeros, while the
// twelve-character code keeps all twelve.
void TestConsiste::ajusta_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("employee code") << "123" << 10 << "0000000123";
    QTest::newRow("already full width") << "0000000123" << 10 << "0000000123";
    QTest::newRow("longer than width is kept") << "123456789012" << 10 << "123456789012";
    // An empty text is not special: it is padded like any other, giving three zeros for width 3.
    QTest::newRow("empty") << "" << 3 << "000";
    QTest::newRow("width 2 minutes") << "8" << 2 << "08";
    QTest::newRow("width 0") << "12" << 0 << "12";
    // The text is not trimmed before it is measured. " 1" counts as two characters, so a single
    // zero goes in front of the blank.
    QTest::newRow("blanks count as characters") << " 1" << 3 << "0 1";
}

void TestConsiste::ajusta() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(Consiste::Ajusta(text, width), expected);
}

// A null QString, a zero-length one and one made up of whitespace, tabs and newlines included, all
// count as empty. One visible character is enough to make it non-empty, and "0" is text here, not
// a missing value.
void TestConsiste::emptyString_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");
    QTest::newRow("null") << QString() << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "   " << true;
    QTest::newRow("tab and newline") << "\t\n " << true;
    QTest::newRow("text") << " a " << false;
    QTest::newRow("zero") << "0" << false;
}

void TestConsiste::emptyString() {
    QFETCH(QString, text);
    QFETCH(bool, empty);
    QCOMPARE(Consiste::EmptyString(text), empty);
}

// Separators and blanks are dropped when digits are all that remains, so a masked and an unmasked
// entry are stored alike. If anything else is present, the text is kept with its punctuation and
// loses just its outer blanks.
void TestConsiste::ajustaInscricao_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("CPF with mask") << "123.456.789-09"
                                   << "12345678909";
    QTest::newRow("CNPJ with mask") << "12.345.678/0001-95"
                                    << "12345678000195";
    QTest::newRow("digits only") << "12345678000195"
                                 << "12345678000195";
    QTest::newRow("blanks around and inside") << " 123 456 789 09 "
                                              << "12345678909";
    // The underscores left by an unfilled mask are neither digits nor separators, so the
    // half-typed number is kept as it stands instead of being shortened to "1234567".
    QTest::newRow("mask blanks of a partial entry") << "123.456.7__-__"
                                                    << "123.456.7__-__";
    // The letters mark this as a number that has no digits-only form: the outer blanks go, but the
    // dash and the slash stay.
    QTest::newRow("foreign with letters kept as typed") << "  AB-123/X "
                                                        << "AB-123/X";
    QTest::newRow("empty") << ""
                           << "";
    // Once the separators and blanks are removed there is nothing left, so the result is the empty
    // text and not the typed punctuation.
    QTest::newRow("only separators") << " ./- "
                                     << "";
}

void TestConsiste::ajustaInscricao() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(Consiste::Ajusta_Inscricao(typed), stored);
}

// The type letter is matched without regard to case. "E", an empty type and an unknown letter all
// give an empty mask, so callers get no error for a type that has none.
void TestConsiste::pictPess_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("mask");
    QTest::newRow("pessoa física") << "F"
                                   << "000.000.000-00;0;_";
    QTest::newRow("pessoa jurídica") << "J"
                                     << "00.000.000/0000-00;0;_";
    QTest::newRow("lower case") << "j"
                                << "00.000.000/0000-00;0;_";
    QTest::newRow("estrangeiro") << "E"
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("unknown") << "X"
                             << "";
}

void TestConsiste::pictPess() {
    QFETCH(QString, type);
    QFETCH(QString, mask);
    QCOMPARE(Consiste::PictPess(type), mask);
}

// Seven consecutive days cover each weekday name once. The leap day is checked apart from them,
// and an invalid date gives an empty name.
void TestConsiste::nomeSemana_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    QTest::newRow("sunday") << QDate(2024, 3, 3) << "Domingo";
    QTest::newRow("monday") << QDate(2024, 3, 4) << "Segunda";
    QTest::newRow("tuesday") << QDate(2024, 3, 5) << "Terça";
    QTest::newRow("wednesday") << QDate(2024, 3, 6) << "Quarta";
    QTest::newRow("thursday") << QDate(2024, 3, 7) << "Quinta";
    QTest::newRow("friday") << QDate(2024, 3, 8) << "Sexta";
    QTest::newRow("saturday") << QDate(2024, 3, 9) << "Sábado";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "Quinta";
    QTest::newRow("empty") << QDate() << "";
}

void TestConsiste::nomeSemana() {
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QCOMPARE(Consiste::NomeSemana(date), name);
    // The QDateTime overload has to agree with the QDate one. 23:59 is used because even a small
    // forward shift in time would move the value into the next weekday. An invalid date is passed
    // on as a null QDateTime.
    QCOMPARE(Consiste::NomeSemana(date.isValid() ? wallClock(date, QTime(23, 59)) : QDateTime()), name);
}

// "sub" is a minus b, that is exit minus entry, and a negative difference gains 24 hours. "add"
// sums two durations and does not wrap at 24 hours. Results have at least two hour digits and
// exactly two minute digits.
void TestConsiste::hourArithmetic_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("expected");
    QTest::newRow("morning shift") << "sub"
                                   << "12:00"
                                   << "08:00"
                                   << "04:00";
    QTest::newRow("afternoon shift") << "sub"
                                     << "17:30"
                                     << "13:00"
                                     << "04:30";
    // In minutes: 17:10 is 1030 and 08:45 is 525; the difference of 505 is 8 hours and 25 minutes.
    QTest::newRow("minutes borrow") << "sub"
                                    << "17:10"
                                    << "08:45"
                                    << "08:25";
    // Equal times mean zero hours, not a full day. Report rows rely on this for a shift that was
    // not worked.
    QTest::newRow("empty shift") << "sub"
                                 << "00:00"
                                 << "00:00"
                                 << "00:00";
    // Empty or blank texts count as 00:00, unlike malformed ones, which are refused.
    QTest::newRow("blank texts read as zero") << "sub"
                                              << ""
                                              << " "
                                              << "00:00";
    // 06:00 minus 22:00 is -16 hours; adding 24 gives the 8 hours worked through the night.
    QTest::newRow("midnight crossing") << "sub"
                                       << "06:00"
                                       << "22:00"
                                       << "08:00";
    // The longest shift that can be expressed: -1 minute plus 1440 is 1439 minutes, or 23:59.
    QTest::newRow("exit one minute before entry") << "sub"
                                                  << "07:59"
                                                  << "08:00"
                                                  << "23:59";
    QTest::newRow("exit at midnight") << "sub"
                                      << "00:00"
                                      << "18:00"
                                      << "06:00";
    QTest::newRow("single hour digit") << "sub"
                                       << "9:05"
                                       << "8:00"
                                       << "01:05";
    QTest::newRow("sum of the day") << "add"
                                    << "04:00"
                                    << "04:30"
                                    << "08:30";
    QTest::newRow("sum with zero") << "add"
                                   << "00:00"
                                   << "00:00"
                                   << "00:00";
    QTest::newRow("minutes carry") << "add"
                                   << "01:45"
                                   << "02:30"
                                   << "04:15";
    QTest::newRow("exactly a day") << "add"
                                   << "12:00"
                                   << "12:00"
                                   << "24:00";
    // A sum is a duration and not a time of day, so 20:00 plus 05:30 stays 25:30 instead of
    // turning into 01:30.
    QTest::newRow("beyond a day keeps counting") << "add"
                                                 << "20:00"
                                                 << "05:30"
                                                 << "25:30";
    // The hour part grows past two digits when it has to: 99:30 plus 00:30 carries into 100:00.
    QTest::newRow("three hour digits") << "add"
                                       << "99:30"
                                       << "00:30"
                                       << "100:00";
    // Totals of three hour digits are also valid as input, so a result can be fed back in to keep
    // a running sum.
    QTest::newRow("long totals accepted") << "add"
                                          << "123:59"
                                          << "00:01"
                                          << "124:00";
}

void TestConsiste::hourArithmetic() {
    QFETCH(QString, operation);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, expected);
    QCOMPARE(operation == QLatin1String("sub") ? Consiste::SubtHtoH(a, b) : Consiste::AdicionaHtoH(a, b),
             expected);
}

// A valid text has hours, one colon and exactly two minute digits below 60. A sign, a seconds part
// or a blank inside the text makes it invalid.
void TestConsiste::hoursRefuseMalformedText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("no colon") << "0800";
    QTest::newRow("minutes 60") << "08:60";
    QTest::newRow("one minute digit") << "08:5";
    QTest::newRow("letters") << "ab:cd";
    QTest::newRow("no hours") << ":30";
    QTest::newRow("negative") << "-01:00";
    QTest::newRow("seconds") << "08:00:00";
    QTest::newRow("inner blank") << "08 :00";
}

// The bad text goes in as the first operand of the subtraction and the second of the addition,
// with a valid 00:00 beside it, so the Error can come from the bad text alone.
void TestConsiste::hoursRefuseMalformedText() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(Error, Consiste::SubtHtoH(text, QStringLiteral("00:00")));
    QVERIFY_THROWS_EXCEPTION(Error, Consiste::AdicionaHtoH(QStringLiteral("00:00"), text));
}

// The day total of a report row: 1st shift plus 2nd shift, each from exit and entry.
void TestConsiste::reportDayTotals() {
    // The arguments follow the row, entry before exit, but SubtHtoH wants the exit first, so each
    // pair is swapped on the way in.
    const auto total = [](const char* e1, const char* s1, const char* e2, const char* s2) {
        return Consiste::AdicionaHtoH(Consiste::SubtHtoH(QString::fromLatin1(s1), QString::fromLatin1(e1)),
                                      Consiste::SubtHtoH(QString::fromLatin1(s2), QString::fromLatin1(e2)));
    };
    QCOMPARE(total("08:00", "12:00", "13:00", "17:30"), QStringLiteral("08:30"));
    QCOMPARE(total("08:00", "12:00", "00:00", "00:00"), QStringLiteral("04:00"));
    QCOMPARE(total("22:00", "06:00", "00:00", "00:00"), QStringLiteral("08:00"));
    // Each shift is below 24 hours, but their sum is not: 23:00 plus 23:30 is 46:30, which shows
    // that the day total is not wrapped either.
    QCOMPARE(total("00:00", "23:00", "00:00", "23:30"), QStringLiteral("46:30"));
}

// With ok set and no minimum demanded, the result passes through unchanged, and a null result is
// accepted as an answer.
void TestConsiste::checkResultServ() {
    CallReply reply;
    reply.ok = true;
    reply.result = QCborValue(QByteArray("packet"));
    QCOMPARE(Consiste::CheckResultServ(reply, true, 0), QCborValue(QByteArray("packet")));
    reply.result = QCborValue(nullptr);
    QVERIFY(Consiste::CheckResultServ(reply, true, 0).isNull());
}

// The second argument decides what a failed reply does: true throws an Error carrying the reply's
// message and code, false returns null without throwing.
void TestConsiste::checkResultServFailure() {
    CallReply reply;
    reply.ok = false;
    reply.errorCode = QStringLiteral("not_found");
    reply.errorMessage = QStringLiteral("CSA não encontrada.");
    // The failed reply is given a result on purpose: the null expected further down shows that a
    // result is not handed out when ok is false.
    reply.result = QCborValue(QByteArray("ignored"));
    try {
        Consiste::CheckResultServ(reply, true, 0);
        QFAIL("no exception");
    } catch (const Error& error) {
        QCOMPARE(error.message(), QStringLiteral("CSA não encontrada."));
        QCOMPARE(error.code(), QStringLiteral("not_found"));
    }
    QVERIFY(Consiste::CheckResultServ(reply, false, 0).isNull());

    // Even when the reply has no message text, the Error must carry some text, so that the user is
    // not shown a blank message.
    reply.errorMessage.clear();
    try {
        Consiste::CheckResultServ(reply, true, 0);
        QFAIL("no exception");
    } catch (const Error& error) {
        QVERIFY(!error.message().isEmpty());
    }
}

// A minimum above zero demands an array with at least that many elements, all of them byte
// strings. More elements than demanded are fine, and with a minimum of 0 a plain null passes.
void TestConsiste::checkResultServItems_data() {
    QTest::addColumn<QCborValue>("result");
    QTest::addColumn<int>("minItems");
    QTest::addColumn<bool>("accepted");
    const QCborValue two(QCborArray{QByteArray("a"), QByteArray("b")});
    QTest::newRow("two packets, two demanded") << two << 2 << true;
    QTest::newRow("two packets, one demanded") << two << 1 << true;
    QTest::newRow("one packet, two demanded") << QCborValue(QCborArray{QByteArray("a")}) << 2 << false;
    // A bare byte string is not treated as an array of one, even though one item would meet the
    // count.
    QTest::newRow("single packet where an array is demanded") << QCborValue(QByteArray("a")) << 1 << false;
    // The count of two is met here, so the refusal comes from the element that is text and not
    // bytes.
    QTest::newRow("array holding a text")
        << QCborValue(QCborArray{QByteArray("a"), QStringLiteral("b")}) << 2 << false;
    QTest::newRow("null with no demand") << QCborValue(nullptr) << 0 << true;
}

void TestConsiste::checkResultServItems() {
    QFETCH(QCborValue, result);
    QFETCH(int, minItems);
    QFETCH(bool, accepted);
    CallReply reply;
    reply.ok = true;
    reply.result = result;
    if (accepted)
        QCOMPARE(Consiste::CheckResultServ(reply, true, minItems), result);
    else
        QVERIFY_THROWS_EXCEPTION(Error, Consiste::CheckResultServ(reply, true, minItems));
}

// The message is shown first and Abort is thrown afterwards, when the flag is true. The recorder
// holds the first text although that call threw, and with false the call simply returns.
void TestConsiste::mensErro() {
    RecordingPrompter prompts;
    QVERIFY_THROWS_EXCEPTION(Abort, Consiste::MensErro(QStringLiteral("Cliente não cadastrado."), true));
    Consiste::MensErro(QStringLiteral("Só aviso."), false);
    QCOMPARE(prompts.texts(PromptKind::Error),
             QStringList({QStringLiteral("Cliente não cadastrado."), QStringLiteral("Só aviso.")}));
    // The total is compared as well, so a prompt of another kind, which the filter by Error would
    // hide, makes the test fail.
    QCOMPARE(prompts.entries().size(), 2);
}

QTEST_GUILESS_MAIN(TestConsiste)
#include "tst_consiste.moc"
