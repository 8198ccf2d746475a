/*
 * Drives five reports through the real report dialog on a seeded database and checks the saved
 * PDFs against figures worked out here. SeededScreen sets up the database, the server, the
 * signed-on session and the screen. On top of it savePreview() steers two nested modal windows and
 * returns the rows and the PDF as a Run, whose text readBack() extracts. The five runs share one
 * database, so the print log grows from run to run and the counts checked on it depend on how many
 * reports came before. For the audit report the expected figures come from a direct query of
 * SERVPREST, not from the dialog's rows.
 */
#include "csa/contracts/calls.h"
#include "csa/data/datetime.h"
#include "csa/data/recordset.h"
#include "csa/forms/create_form.h"
#include "csa/lib/consiste.h"
#include "csa/lib/dbgeral.h"
#include "csa/lib/prompts.h"
#include "csa/module/module_state.h"
#include "csa/net/session.h"
#include "csa/net/sign_on.h"
#include "csa/report/treportdesignerdialog.h"
#include "csa/reports/tfrmrelcontservass.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/seed.h"
#include "csa/serverdb/sql_values.h"
#include "csa/service/module_server.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/testsupport/modal.h"
#include "csa/widgets/tdateeditplus.h"
#include "general_on_server.h"
#include "pdf_text.h"
#include "test_database.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>
#include <algorithm>

using namespace csa;

namespace {

// Fixes "today" for the seed, the screen's filter and the default audit period. The expected texts
// spell it out as 10/12/2026, so the two must change together.
const QDate kToday(2026, 12, 10);

// Reads the list the seed wrote, one code and one password per line with a tab between. Lines that
// do not split into exactly two parts are passed over. The result is empty when the file cannot be
// opened or the code is not in it.
QString passwordOf(const QString& file, const QString& operatorCode) {
    QFile list(file);
    if (!list.open(QIODevice::ReadOnly))
        return {};
    while (!list.atEnd()) {
        // trimmed() takes off the line end, which would otherwise stay at the end of the password.
        const QStringList parts = QString::fromUtf8(list.readLine()).trimmed().split(QLatin1Char('\t'));
        if (parts.size() == 2 && parts.first() == operatorCode)
            return parts.last();
    }
    return {};
}

// First column of the first row. A failed statement and an empty result both give an invalid
// QVariant, whose toInt() is 0.
QVariant stored(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

// The columns of the first row, blank-separated; date-times in the stored wall-clock text, whichever way
// the backend hands them over.
QString storedRow(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        return {};
    QStringList values;
    for (int column = 0; column < query.record().count(); ++column) {
        // A null column turns into empty text but keeps its place between the blanks, so the
        // values after it do not take its position.
        const QVariant value = query.value(column);
        values << (value.typeId() == QMetaType::QDateTime
                       ? value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
                       : value.toString());
    }
    return values.join(QLatin1Char(' '));
}

// A database seeded with demo data, served on loopback and read by the screen as its general database,
// the screen signed on as ADMIN with its list of every CSA of the year.
class SeededScreen {
public:
    // The order matters: the schema must exist before the seed fills it, the password file exists
    // only after seeding, the port is known only after listen(), and the sign-on needs both the
    // port and the password.
    explicit SeededScreen(serverdb::Backend backend)
        : database(backend) {
        serverdb::migrate(database.db());
        serverdb::SeedOptions options;
        // The fixed seed, count and date give both backends the same data, which the comparison in
        // readBack() rests on.
        options.seed = 13;
        options.csaCount = 120;
        options.referenceDate = kToday;
        options.passwordFile = folder.filePath(QStringLiteral("senhas.txt"));
        options.passwordIterations = 1000;
        serverdb::seedDatabase(database.db(), options);
        service::ServiceSettings settings;
        settings.address = QHostAddress(QHostAddress::LocalHost);
        // Port 0 lets the system pick a free one; the port really taken is read back from the
        // server after listen().
        settings.port = 0;
        settings.database = database.settings();
        server = std::make_unique<service::ModuleServer>(settings);
        server->listen();

        // Starts from a blank session, so nothing of an earlier sign-on is carried into this one.
        currentSession() = Session{};
        currentSession().port = server->port();
        signOn(QStringLiteral("ADMIN"), passwordOf(options.passwordFile, QStringLiteral("ADMIN")));
        test::openGeneralDatabase(database.settings());
        createForm(Cli_kov01500::frmContServAss);
        TfrmContServAss& window = *Cli_kov01500::frmContServAss;
        window.show();
        // The filter is global state, reset again by the destructor. Its period runs from 1
        // January to kToday, which the reports print as "01/01/2026 a 10/12/2026".
        TFILTRO& f = Cli_kov01501::Filtro;
        f = {QStringLiteral(" "), QStringLiteral("T"),          QStringLiteral(" "),
             QStringLiteral("T"), wallClock(QDate(2026, 1, 1)), wallClock(kToday)};
        calls::GetServPres(*window.netContServAss, &window, f.dtServIni, f.dtServFin, f.stEmpresa,
                           f.stTodasEmp, f.stFuncionario, f.stTodosFunc, *window.cdsServPres);
    }

    // Tears down in the reverse of the set-up: the window goes while the server is still up, then
    // the general database is closed, and only then does the server stop. The global filter and
    // session are reset so that the next backend starts afresh.
    ~SeededScreen() {
        if (Cli_kov01500::frmContServAss)
            Cli_kov01500::frmContServAss->close();
        // Carries out at once the deletions put off with deleteLater(), before the things the
        // window uses are closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Cli_kov01501::Filtro = {};
        dbgeral::close();
        server->stop();
        currentSession() = Session{};
    }

    // Members are destroyed from the last to the first, so the server goes before the database it
    // serves, and the folder with the passwords and PDFs goes last.
    QTemporaryDir folder;
    TestDatabase database;
    std::unique_ptr<service::ModuleServer> server;
};

// What the dialog held once the report was saved.
struct Run {
    // The key of the report in the dialog's list. It also names the PDF: "01" gives KOV01501.pdf.
    QString code;
    QString pdf;
    QList<QVariantMap> rows; // of the report's data source
};

// Both days belong to the period.
struct Period {
    QDate first;
    QDate last;
};

// Opens the report dialog, picks the report, sets the audit period, previews the report and saves the
// preview as PDF.
Run savePreview(QObject* context, SeededScreen& screen, const QString& code, const QString& source,
                Period audit = {QDate(2026, 1, 1), kToday}) {
    Run run;
    run.code = code;
    run.pdf = screen.folder.filePath(QStringLiteral("KOV015%1.pdf").arg(code));
    // Set before CriaRelContServAss() opens the dialog, as the callback has to be waiting by then.
    // It fills run by reference, so it must have finished before this function returns.
    whenModal(context, [&](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmRelContServAss*>(modal);
        if (!dialog) {
            // Closed before QFAIL, which leaves the lambda at once and would otherwise keep the
            // unexpected window open.
            modal->close();
            QFAIL("the report dialog did not open");
        }
        const int index = dialog->cbbReportNames->findData(code);
        QVERIFY(index >= 0);
        dialog->cbbReportNames->setCurrentIndex(index);
        // Called directly, because Qt emits no change signal when the wanted report already is the
        // current one.
        dialog->cbbReportNamesChange();
        dialog->depDtIniAud->setDate(audit.first);
        dialog->depDtFinAud->setDate(audit.last);
        // Answers the question for the PDF's path with the file in the temporary folder, in place
        // of a choice by the user.
        dialog->rpddPadrao->choosePdfFile = [&run](QWidget*, const QString&) { return run.pdf; };
        // The handler for the preview must be in place before the click that opens it. The preview
        // closes itself even without a save action, so the run does not wait on an open window.
        whenModal(context, [](QWidget* preview) {
            if (auto* save = preview->findChild<QAction*>(QStringLiteral("actSalvarPdf")))
                save->trigger();
            preview->close();
        });
        QTest::mouseClick(dialog->sbtVisualizar, Qt::LeftButton);
        // The data source is found by its object name: "OrdFatu" leads to cdsOrdFatu. It is a
        // child of the dialog and so has to be read before the dialog is gone; when it is not
        // found, the rows stay empty.
        RecordSet* set = dialog->findChild<RecordSet*>(QStringLiteral("cds") + source);
        for (int row = 0; set && row < set->recordCount(); ++row) {
            QVariantMap values;
            // The values are copied by field name, so the checks can use them after the dialog has
            // been deleted.
            for (int column = 0; column < set->fieldCount(); ++column)
                values.insert(set->fields().at(column).name, set->valueAt(row, column));
            run.rows << values;
        }
        dialog->close();
    });
    Cli_kov01502::CriaRelContServAss();
    // Deletes what was closed before the next run opens another dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Where the pages are wanted as images, they are kept.
    if (const QString keep = qEnvironmentVariable("CSA_REPORT_PDF_DIR"); !keep.isEmpty()) {
        // QFile::copy() does not overwrite, so an older copy has to go first. The name does not
        // tell the backend, so of two backends the later one's PDF remains.
        QFile::remove(keep + QStringLiteral("/KOV015%1.pdf").arg(code));
        QFile::copy(run.pdf, keep + QStringLiteral("/KOV015%1.pdf").arg(code));
    }
    return run;
}

// Sums a field of hours held as text, starting at "00:00", which is also the result for no rows.
// This gives the expected total independently of the one the report prints.
QString hoursTotal(const QList<QVariantMap>& rows, const QString& field) {
    QString total = QStringLiteral("00:00");
    for (const QVariantMap& row : rows)
        total = Consiste::AdicionaHtoH(total, row.value(field).toString());
    return total;
}

// One audited CSA. The verdicts counted here are "CO" (conforming) and "NC" (not conforming).
struct Audit {
    QString auditor;
    QString verdict;
    QDateTime moment;
};

// Every audited CSA of the database, earliest first.
QList<Audit> auditsOf(const QSqlDatabase& db) {
    QSqlQuery query(db);
    query.exec(QStringLiteral("SELECT CDOPERAUDITCSA, IDRESUAUDITCSA, DTHRAUDITCSA FROM SERVPREST "
                              "WHERE IDRESUAUDITCSA IS NOT NULL AND DTHRAUDITCSA IS NOT NULL"));
    QList<Audit> audits;
    while (query.next())
        audits.append({query.value(0).toString(), query.value(1).toString(),
                       serverdb::timestampFromValue(query.value(2))});
    // Sorted by the converted moment, so the order does not depend on how a backend stores it. The
    // test relies on first() and last() being the earliest and the latest audit.
    std::sort(audits.begin(), audits.end(),
              [](const Audit& a, const Audit& b) { return a.moment < b.moment; });
    return audits;
}

// "n CSA auditada(s) - Conformes: x  Não conformes: y" of some audits.
QString auditCounts(const QList<Audit>& audits) {
    // Counts the audits with one verdict. Three audits, two "CO" and one "NC", give "3 CSA
    // auditada(s) - Conformes: 2  Não conformes: 1"; any other verdict would count in the total
    // alone.
    const auto verdicts = [&audits](const char* verdict) {
        return std::count_if(audits.cbegin(), audits.cend(), [verdict](const Audit& audit) {
            return audit.verdict == QLatin1String(verdict);
        });
    };
    return QStringLiteral("%1 CSA auditada(s) - Conformes: %2  Não conformes: %3")
        .arg(audits.size())
        .arg(verdicts("CO"))
        .arg(verdicts("NC"));
}

// The PDF's text read with its blanks folded, as the columns of a line may be apart.
void verifyText(const QString& text, const QString& expected) {
    // A failure leaves only this function, so the test goes on and can report several missing
    // texts in one run.
    QVERIFY2(text.simplified().contains(expected.simplified()),
             qPrintable(QStringLiteral("\"%1\" not in the PDF").arg(expected)));
}

} // namespace

// One object runs the rows of both backends and keeps the SQLite texts between them, so the SQLite
// row has to come first for the PostgreSQL row to have something to compare with.
class TestShippedReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Silences only the info messages of csa.service; its warnings still show.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("csa.service.info=false")); }
    // Runs after each row, when the test's local SeededScreen has already been destroyed and its
    // window should be gone.
    void cleanup() { QVERIFY(noWindowLeftOpen()); }

    // Each report of the list, run on the seeded database and saved from its preview: its pages, its
    // title, names and totals as the PDF shows them, and the print log entry of the run.
    void shippedReportsRenderFromSeededData_data() { addBackendRows(); }
    void shippedReportsRenderFromSeededData() {
        FETCH_BACKEND(backend);
        // Declared before the screen and so destroyed after it. Its list of texts staying empty
        // shows that no message came up during a report.
        RecordingPrompter prompts;
        SeededScreen screen(backend);
        // Makes sure the period holds plenty of the 120 seeded CSAs; with a nearly empty list the
        // checks below would say little.
        QVERIFY(Cli_kov01500::frmContServAss->cdsServPres->recordCount() > 50);

        // Billing order: by client, with day, client and grand totals.
        Run run = savePreview(this, screen, QStringLiteral("01"), QStringLiteral("OrdFatu"));
        QVERIFY(prompts.texts().isEmpty());
        QString text;
        readBack(backend, run, text);
        const int pages = test::pdfPages(run.pdf);
        QVERIFY(pages >= 2);
        verifyText(text, QStringLiteral("Ordem de Faturamento"));
        verifyText(text, QStringLiteral("Tela KOV01502 - Relatório KOV01501"));
        // Both places take the same number, so this is the last page's footer: four pages give
        // "Página 4 de 4".
        verifyText(text, QStringLiteral("Página %1 de %1").arg(pages));
        verifyText(text, QStringLiteral("Cliente: ") + run.rows.first().value("NMFANTCLIE").toString());
        verifyText(text, QStringLiteral("Total do dia ") +
                             run.rows.first().value("DTSERVPREST").toDateTime().toString("dd/MM/yyyy"));
        verifyText(text, QStringLiteral("Total geral: %1 CSA").arg(run.rows.size()));
        verifyText(text, hoursTotal(run.rows, QStringLiteral("TOTDIA")));
        verifyText(text, QStringLiteral("Período: 01/01/2026 a 10/12/2026"));
        const QSqlDatabase& db = screen.database.db();
        // One run so far, hence one entry in the print log.
        QCOMPARE(stored(db, "SELECT COUNT(*) FROM IMPRESSAOREL").toInt(), 1);
        QCOMPARE(storedRow(db, "SELECT CDOPERADOR, CDRELATORIO, IDSAIDAIMPR, QTCSAIMPRESSAO, IDTODOSCLIE, "
                               "DTINIFILTRO FROM IMPRESSAOREL"),
                 QStringLiteral("ADMIN KOV01501 P %1 T 2026-01-01T00:00:00.000").arg(run.rows.size()));
        // savePreview() filled in the audit dates of the dialog for this run too, yet the entry of
        // the billing report must not carry them.
        QVERIFY(stored(db, "SELECT DTINIAUDIT FROM IMPRESSAOREL").isNull());

        // Worked hours: by employee, billed and served.
        run = savePreview(this, screen, QStringLiteral("02"), QStringLiteral("HrTrab"));
        readBack(backend, run, text);
        verifyText(text, QStringLiteral("Horas Trabalhadas"));
        verifyText(text, QStringLiteral("Funcionário: ") + run.rows.first().value("NMFUNC").toString());
        verifyText(text, QStringLiteral("Total geral: %1 CSA").arg(run.rows.size()));
        verifyText(text, hoursTotal(run.rows, QStringLiteral("TOTDIAFAT")));
        verifyText(text, hoursTotal(run.rows, QStringLiteral("TOTDIATUR")));
        verifyText(text, QStringLiteral("Página 1 de %1").arg(test::pdfPages(run.pdf)));

        // List of services of the period.
        run = savePreview(this, screen, QStringLiteral("03"), QStringLiteral("RelServPres"));
        readBack(backend, run, text);
        verifyText(text, QStringLiteral("Relação de Serviços Prestados"));
        verifyText(text, QStringLiteral("Período: 01/01/2026 a 10/12/2026"));
        // The last row's client shows that the list was printed down to its end.
        verifyText(text, run.rows.last().value("NMFANTCLIE").toString());
        verifyText(text, QStringLiteral("Total de serviços no período: %1").arg(run.rows.size()));

        // Evaluation of the current CSA: one page with its data and the form.
        run = savePreview(this, screen, QStringLiteral("04"), QStringLiteral("Avaliacao"));
        readBack(backend, run, text);
        QCOMPARE(test::pdfPages(run.pdf), 1);
        // first() must not be called on an empty list, so this comes before the rows are used.
        QVERIFY(!run.rows.isEmpty());
        verifyText(text, QStringLiteral("Avaliação de Atendimento"));
        verifyText(text, run.rows.first().value("NMFANTCLIE").toString());
        verifyText(text, QStringLiteral("Responsável pelo cliente"));
        verifyText(text,
                   QStringLiteral("Total trabalhado: ") + hoursTotal(run.rows, QStringLiteral("TOTDIATUR")));

        // Audit: the CSAs audited in the audit period (whole days at both ends), by auditor, with the counts.
        // The period leaves out the first and the last day that have audits.
        const QList<Audit> audits = auditsOf(db);
        QVERIFY(audits.size() > 8);
        // The audits are sorted, so the first one on a later day than the earliest begins the
        // period. With audits on the 3rd, 3rd, 5th, 9th and 12th the period becomes the 5th to the
        // 9th.
        const auto afterFirstDay =
            std::find_if(audits.cbegin(), audits.cend(), [&audits](const Audit& audit) {
                return audit.moment.date() > audits.first().moment.date();
            });
        // Searches from the end, so the first hit is the latest audit before the last day.
        const auto beforeLastDay =
            std::find_if(audits.crbegin(), audits.crend(), [&audits](const Audit& audit) {
                return audit.moment.date() < audits.last().moment.date();
            });
        const Period period{afterFirstDay->moment.date(), beforeLastDay->moment.date()};
        // Two different days are needed to test each end of the period separately.
        QVERIFY(period.first < period.last);
        QList<Audit> inPeriod;
        QMap<QString, QList<Audit>> byAuditor;
        for (const Audit& audit : audits) {
            // Compares days and not moments, so an audit late on the last day still counts.
            if (audit.moment.date() < period.first || audit.moment.date() > period.last)
                continue;
            inPeriod << audit;
            byAuditor[audit.auditor] << audit;
        }
        // Without a nonconforming audit in the period, a report that printed zero for them would
        // pass as well.
        QVERIFY(std::any_of(inPeriod.cbegin(), inPeriod.cend(),
                            [](const Audit& audit) { return audit.verdict == QLatin1String("NC"); }));
        run = savePreview(this, screen, QStringLiteral("06"), QStringLiteral("Periodo"), period);
        QVERIFY(prompts.texts().isEmpty());
        readBack(backend, run, text);
        verifyText(text, QStringLiteral("Relatório de Auditoria de CSA"));
        verifyText(text, QStringLiteral("Período de auditoria: %1 a %2")
                             .arg(period.first.toString("dd/MM/yyyy"), period.last.toString("dd/MM/yyyy")));
        verifyText(text, QStringLiteral("Total: ") + auditCounts(inPeriod));
        for (auto auditor = byAuditor.cbegin(); auditor != byAuditor.cend(); ++auditor) {
            verifyText(text, QStringLiteral("Auditor: ") + auditor.key());
            verifyText(text, auditor.key() + QStringLiteral(": ") + auditCounts(auditor.value()));
        }
        const auto shown = [&text](const Audit& audit) {
            return text.contains(audit.moment.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        };
        // The two ends of the period must be shown and the audits on the days just cut off must
        // not, which tests each limit from both sides.
        QVERIFY(shown(inPeriod.first()) && shown(inPeriod.last()));
        QVERIFY(!shown(audits.first()) && !shown(audits.last()));
        // One entry for each of the five runs above; another report in this test changes the
        // number.
        QCOMPARE(stored(db, "SELECT COUNT(*) FROM IMPRESSAOREL").toInt(), 5);
        // Both ends are logged as midnight of their day, although the report takes in the whole of
        // the last day.
        QCOMPARE(storedRow(db, "SELECT QTCSAIMPRESSAO, DTINIAUDIT, DTFINAUDIT FROM IMPRESSAOREL "
                               "WHERE CDRELATORIO = 'KOV01506'"),
                 QStringLiteral("%1 %2 %3")
                     .arg(inPeriod.size())
                     .arg(period.first.toString("yyyy-MM-dd") + QStringLiteral("T00:00:00.000"),
                          period.last.toString("yyyy-MM-dd") + QStringLiteral("T00:00:00.000")));
    }

private:
    // The PDF's text. The seed makes the same data on both backends, so a report on PostgreSQL reads as it
    // did on SQLite, but for the moment it was emitted.
    void readBack(serverdb::Backend backend, const Run& run, QString& text) {
        text = test::pdfText(run.pdf);
        // The moment of emission differs from run to run and would make equal reports look
        // different, so it is cut out before comparing.
        const QString shown =
            QString(text).remove(QRegularExpression(QStringLiteral("Emitido em \\S+ às \\S+"))).simplified();
        // SQLite's text becomes the reference for the same report code. When PostgreSQL runs alone
        // there is no reference and the comparison is left out. The caller has its text in either
        // case, as it is set first.
        if (backend == serverdb::Backend::Sqlite)
            m_sqliteTexts.insert(run.code, shown);
        else if (m_sqliteTexts.contains(run.code))
            QCOMPARE(shown, m_sqliteTexts.value(run.code));
    }

    QHash<QString, QString> m_sqliteTexts; // by report code
};

// Builds a QApplication, which the windows and the simulated click need.
QTEST_MAIN(TestShippedReports)
#include "tst_shipped_reports.moc"
