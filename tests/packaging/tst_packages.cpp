// The Debian packages of this build as an administrator gets them: made with CPack, unpacked into a
// scratch root with dpkg-deb, and the installed server started on a fresh database.

#include "csa/net/session.h"
#include "csa/net/sign_on.h"
#include "csa/net/tnetconnection.h"
#include "csa/testsupport/program_run.h"
#include "csa/testsupport/server_process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using csa::testsupport::ProgramRun;
using csa::testsupport::runProgram;

namespace {

// The build supplies this text as a macro. It is compared with the .deb names, the csa-common
// dependency, the changelog heads and the output of --version, so all of these must carry the same
// version.
const QString kVersion = QStringLiteral(CSA_PACKAGE_VERSION);
// Relative, with no leading slash, because it is matched against the paths in m_contents, which
// are stored that way.
const QString kLibraries = QStringLiteral("usr/" CSA_PRIVATE_LIBDIR);
const QStringList kPackages{QStringLiteral("csa-common"), QStringLiteral("csa-server"),
                            QStringLiteral("csa-host")};
// Given to "operator add" on standard input and later to signOn; the two uses must stay the same
// or the sign-on fails.
const QString kPassword = QStringLiteral("Senha-Da-Ana-1");

// Programs started here inherit the test's whole environment. Tests that must remove or replace
// variables call runProgram themselves with an environment of their own.
ProgramRun run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    return runProgram(program, arguments, QProcessEnvironment::systemEnvironment(), input, 240000);
}

// The names of the packages a Depends field lists, alternatives included.
QStringList dependedOn(const QString& depends) {
    QStringList names;
    // The comma separates dependencies and the bar separates alternatives; both are split alike,
    // and only the word before the first space is kept. "libc6 (>= 2.34), a | b" gives "libc6",
    // "a", "b", so version conditions are lost and must be checked on the raw field.
    for (const QString& item : depends.split(QRegularExpression(QStringLiteral("[,|]")), Qt::SkipEmptyParts))
        names << item.trimmed().section(QLatin1Char(' '), 0, 0);
    return names;
}

// The libraries an ELF file names itself (not those they pull in).
QStringList neededLibraries(const QString& file) {
    // Matches lines of readelf -d such as "(NEEDED) Shared library: [libc.so.6]" and captures the
    // name between the brackets. Being static, the expression is compiled once for all calls.
    static const QRegularExpression needed(QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]"));
    QStringList names;
    for (const QRegularExpressionMatch& match :
         needed.globalMatch(run(QStringLiteral("readelf"), {QStringLiteral("-d"), file}).out))
        names << match.captured(1);
    return names;
}

// The Debian package that holds a system file, looking under both names of a merged /usr.
QString owningPackage(const QString& path) {
    // dpkg knows a file only under the path its package shipped, which may differ from the
    // resolved one when /lib is a link to /usr/lib. So "/usr/lib/x" is also tried as "/lib/x"
    // (mid(4) drops "/usr"), and "/lib/x" as "/usr/lib/x".
    QStringList candidates{path};
    if (path.startsWith(QLatin1String("/usr/lib/")))
        candidates << path.mid(4);
    else if (path.startsWith(QLatin1String("/lib/")))
        candidates << QStringLiteral("/usr") + path;
    for (const QString& candidate : candidates) {
        const ProgramRun search = run(QStringLiteral("dpkg"), {QStringLiteral("-S"), candidate});
        // dpkg -S exits non-zero when no package holds the path, and the next name is tried. A hit
        // reads like "libc6:amd64: /lib/...", so the text before the first colon is the package
        // without its architecture.
        if (search.exitCode == 0)
            return search.out.section(QLatin1Char(':'), 0, 0).trimmed();
    }
    // An empty result means that no package owns the file under either name; the caller turns that
    // into a failure.
    return {};
}

} // namespace

// initTestCase builds and unpacks the packages once and fills the two maps; the tests after it
// depend on that work, and Qt Test runs none of them if it fails. Files that the tests write
// themselves go beside the unpacked tree or into a temporary folder of their own.
class TestPackages : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled by initTestCase and read by field(), which asks dpkg-deb about the archive itself and
    // not about the unpacked copy.
    QMap<QString, QString> m_files;        // package -> its .deb
    // Directories are left out, since packages may share them. The paths are relative to the file
    // system root and become real ones through installed().
    QMap<QString, QStringList> m_contents; // package -> the files it installs ("usr/bin/csa-server")

    // The three packages are unpacked into this one tree, as on a machine that has them all, so
    // that the programs of one can load the libraries of another.
    QString root() const { return m_dir.filePath(QStringLiteral("root")); }
    QString installed(const QString& path) const { return root() + QLatin1Char('/') + path; }
    // One folder for each package, because the control files have the same names in different
    // packages and would overwrite each other in a common one.
    QString control(const QString& package) const {
        return m_dir.filePath(QStringLiteral("control/") + package);
    }
    // Asked for a single field, dpkg-deb prints its value without the field name, so the result
    // can be compared directly. A field that the package lacks gives an empty string.
    QString field(const QString& package, const QString& name) const {
        return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_files.value(package), name})
            .out.trimmed();
    }

    // The ELF files a package installs.
    QStringList elfFiles(const QString& package) const {
        // Files are chosen by path and not by content: what lies in usr/bin, and names ending in
        // ".so". A script in usr/bin would be taken for a binary and fail under ldd, and a library
        // named like "libx.so.1" would need a further condition here.
        QStringList files;
        for (const QString& path : m_contents.value(package))
            if (path.startsWith(QLatin1String("usr/bin/")) || path.endsWith(QLatin1String(".so")))
                files << installed(path);
        return files;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // dpkg-deb -e creates its target folder but not the parents of it, so "control" must exist
        // before the loop. The scratch root lies directly in m_dir and needs no such step.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("control")));
        const QString output = m_dir.filePath(QStringLiteral("packages"));
        // CSA_BINARY_DIR must name the build folder; if it is unset, the path shrinks to
        // "/CPackConfig.cmake" and cpack fails. The -D settings take precedence over that file, so
        // the packages tested here are stripped and gzip-compressed whatever it says.
        const ProgramRun packed =
            run(QStringLiteral("cpack"),
                {QStringLiteral("--config"),
                 qEnvironmentVariable("CSA_BINARY_DIR") + QStringLiteral("/CPackConfig.cmake"),
                 QStringLiteral("-B"), output, QStringLiteral("-D"), QStringLiteral("CPACK_STRIP_FILES=ON"),
                 QStringLiteral("-D"), QStringLiteral("CPACK_DEBIAN_COMPRESSION_TYPE=gzip")});
        QVERIFY2(packed.finished && packed.exitCode == 0, qPrintable(packed.out + packed.err));
        for (const QString& package : kPackages) {
            // For version 1.2.3 the first name is "csa-common_1.2.3-1_amd64.deb". The Debian
            // revision 1 and the architecture are fixed here, so a change of either in the
            // packaging must be made here too.
            const QString file =
                QDir(output).filePath(QStringLiteral("%1_%2-1_amd64.deb").arg(package, kVersion));
            QVERIFY2(QFile::exists(file), qPrintable(file));
            m_files.insert(package, file);
            // The listing has one line for each entry, beginning with its type and mode and ending
            // with its path. Lines starting with "d" are directories. The path is taken as the
            // text after the last space, so an installed name must not hold spaces.
            const ProgramRun listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), file});
            QCOMPARE(listing.exitCode, 0);
            QStringList paths;
            for (const QString& line : listing.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (!line.startsWith(QLatin1Char('d')))
                    paths << line.section(QLatin1Char(' '), -1).mid(2); // "./usr/bin/x" -> "usr/bin/x"
            m_contents.insert(package, paths);
            // The archive is opened twice: -x unpacks the files to install, and -e the control
            // files, such as the maintainer scripts and the conffiles list, with their
            // permissions.
            QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), file, root()}).exitCode, 0);
            QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), file, control(package)}).exitCode,
                     0);
        }
    }

    void contents_data() {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("path");
        // Both values go into the row name, so a failure shows at once which package lacks which
        // file.
        const auto row = [](const QString& package, const QString& path) {
            QTest::addRow("%s %s", qPrintable(package), qPrintable(path)) << package << path;
        };
        for (const char* library : {"libcsa_data.so", "libcsa_net.so", "libcsa_layouts.so", "libcsa_cli.so"})
            row(QStringLiteral("csa-common"), kLibraries + QLatin1Char('/') + QLatin1String(library));
        // The paths are matched letter for letter, including the ".gz" of compressed pages and the
        // place of the unit under "lib" and not "usr/lib". Moving a file in the packaging
        // therefore means changing its row.
        for (const char* path :
             {"usr/bin/csa-server", "lib/systemd/system/csa-server.service", "etc/csa/csa-server.ini",
              "usr/share/man/man1/csa-server.1.gz", "usr/share/doc/csa-server/operations.md.gz",
              "usr/share/doc/csa-server/examples/haproxy.cfg"})
            row(QStringLiteral("csa-server"), QLatin1String(path));
        for (const char* library :
             {"libcsa_serverdb.so", "libcsa_methods.so", "libcsa_service.so", "libcsa_servercli.so"})
            row(QStringLiteral("csa-server"), kLibraries + QLatin1Char('/') + QLatin1String(library));
        for (const char* path : {"usr/bin/csa-host", "usr/share/applications/csa-host.desktop",
                                 "usr/share/icons/hicolor/16x16/apps/csa-host.png",
                                 "usr/share/icons/hicolor/256x256/apps/csa-host.png",
                                 "usr/share/man/man1/csa-host.1.gz", "usr/share/csa/reports/KOV01501.QR2",
                                 "usr/share/csa/reports/KOV01506.QR2", "usr/share/csa/reports/logo.png"})
            row(QStringLiteral("csa-host"), QLatin1String(path));
        for (const char* library :
             {"libkov01500.so", "libcsa_hostshell.so", "libcsa_forms.so", "libcsa_report.so"})
            row(QStringLiteral("csa-host"), kLibraries + QLatin1Char('/') + QLatin1String(library));
        for (const QString& package : kPackages) {
            row(package, QStringLiteral("usr/share/doc/%1/copyright").arg(package));
            row(package, QStringLiteral("usr/share/doc/%1/changelog.Debian.gz").arg(package));
        }
    }
    void contents() {
        QFETCH(QString, package);
        QFETCH(QString, path);
        // Only the listed files are demanded; a package may install others without failing here.
        // The failure message is the package's whole list, which shows where a moved file went.
        QVERIFY2(m_contents.value(package).contains(path),
                 qPrintable(m_contents.value(package).join(QLatin1Char('\n'))));
    }

    // dpkg refuses a file that two packages install; tests and benchmarks are not shipped.
    void everyFileInOnePackageAndNoTestCode() {
        // Shared by all the packages, so a path that comes up a second time is caught whichever
        // package brought it first.
        QSet<QString> seen;
        for (const QString& package : kPackages)
            for (const QString& path : m_contents.value(package)) {
                QVERIFY2(!seen.contains(path), qPrintable(path));
                seen.insert(path);
                // This is a plain substring search over the whole path, folders included:
                // "usr/share/latest.txt" would be refused as well, because "latest" contains
                // "test".
                QVERIFY2(!path.contains(QLatin1String("test")) && !path.contains(QLatin1String("bench")),
                         qPrintable(path));
            }
    }

    // Every program, library and the module loads from the installed files and the system's alone.
    void everyBinaryFindsItsLibraries() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With this variable set, the loader could find the libraries in a build folder, and a
        // binary whose own search path is wrong would still pass.
        environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
        for (const QString& package : kPackages)
            for (const QString& file : elfFiles(package)) {
                // ldd can exit with 0 although a library is absent, printing "=> not found" for
                // it. The exit code shows only that the file could be examined, so the output has
                // to be searched as well.
                const ProgramRun ldd = runProgram(QStringLiteral("ldd"), {file}, environment);
                QCOMPARE(ldd.exitCode, 0);
                QVERIFY2(!ldd.out.contains(QLatin1String("not found")),
                         qPrintable(file + QLatin1Char('\n') + ldd.out));
            }
    }

    // Each package depends on the package of every system library its files link, and on what they load.
    void dependenciesComeFromTheLinkedLibraries_data() {
        QTest::addColumn<QString>("package");
        // Packages that no link reveals, such as database drivers and platform plugins opened at
        // run time, fonts, translations, and the adduser command that the postinst script calls.
        // They cannot be derived from the binaries and must be kept here by hand.
        QTest::addColumn<QStringList>("loaded");
        const QString common = QStringLiteral("csa-common");
        QTest::newRow("csa-common") << common << QStringList();
        QTest::newRow("csa-server") << QStringLiteral("csa-server")
                                    << QStringList{common, QStringLiteral("adduser"),
                                                   QStringLiteral("libqt6sql6-sqlite"),
                                                   QStringLiteral("libqt6sql6-psql")};
        QTest::newRow("csa-host") << QStringLiteral("csa-host")
                                  << QStringList{common, QStringLiteral("qt6-qpa-plugins"),
                                                 QStringLiteral("qt6-translations-l10n"),
                                                 QStringLiteral("libqt6sql6-sqlite"),
                                                 QStringLiteral("fonts-liberation2")};
    }
    void dependenciesComeFromTheLinkedLibraries() {
        QFETCH(QString, package);
        QFETCH(QStringList, loaded);
        // The raw text is kept beside the parsed names, because dependedOn drops the version
        // conditions that the check of csa-common needs.
        const QString depends = field(package, QStringLiteral("Depends"));
        const QStringList names = dependedOn(depends);
        for (const QString& name : loaded)
            QVERIFY2(names.contains(name), qPrintable(name + QStringLiteral(" in ") + depends));
        if (package == QLatin1String("csa-server")) // pg_dump and pg_restore for its backups
            QCOMPARE(field(package, QStringLiteral("Recommends")), QStringLiteral("postgresql-client-15"));
        // The libraries in csa-common must come from the same build as the programs, so the
        // dependency has to be exact: for version 1.2.3, "csa-common (= 1.2.3-1)". The row for
        // csa-common itself does not name it and passes over this check.
        if (names.contains(QStringLiteral("csa-common")))
            QVERIFY2(depends.contains(QStringLiteral("csa-common (= %1-1)").arg(kVersion)),
                     qPrintable(depends));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
        for (const QString& file : elfFiles(package)) {
            const QString resolved = runProgram(QStringLiteral("ldd"), {file}, environment).out;
            // ldd also lists the libraries that other libraries pull in. Only those the file names
            // itself are followed here, since the indirect ones are the concern of the packages
            // that link them.
            for (const QString& library : neededLibraries(file)) {
                // The name must be escaped: the plus signs and dots of "libstdc++.so.6" have a
                // meaning of their own in an expression. From "libz.so.1 => /lib/libz.so.1
                // (0x...)" the capture takes the path up to the next space.
                const QRegularExpression where(
                    QStringLiteral("\\b%1 => (\\S+)").arg(QRegularExpression::escape(library)));
                const QString path = where.match(resolved).captured(1);
                QVERIFY2(!path.isEmpty(), qPrintable(file + QStringLiteral(": ") + library));
                if (path.startsWith(root()))
                    continue; // one of ours
                // The path that ldd prints is often a symbolic link, and a folder in it may be one
                // too. Following the links gives the real file, for which owningPackage then tries
                // both spellings.
                const QString owner = owningPackage(QFileInfo(path).canonicalFilePath());
                QVERIFY2(!owner.isEmpty(), qPrintable(path));
                QVERIFY2(
                    names.contains(owner),
                    qPrintable(
                        QStringLiteral("%1 links %2 of %3, not in: %4").arg(file, library, owner, depends)));
            }
        }
    }

    void theSettingsFileIsAConffileWithItsComments() {
        QFile conffiles(control(QStringLiteral("csa-server")) + QStringLiteral("/conffiles"));
        QVERIFY(conffiles.open(QIODevice::ReadOnly));
        // The whole list is compared, so a second conffile fails too. dpkg keeps an
        // administrator's changes to such a file on an upgrade instead of silently replacing it.
        QCOMPARE(conffiles.readAll(), QByteArray("/etc/csa/csa-server.ini\n"));
        const QSettings ini(installed(QStringLiteral("etc/csa/csa-server.ini")), QSettings::IniFormat);
        QCOMPARE(ini.status(), QSettings::NoError);
        QCOMPARE(ini.value(QStringLiteral("database/sqlite_path")).toString(),
                 QStringLiteral("/var/lib/csa/csa.sqlite"));
        // The loopback address: as installed, the server is reached only from its own machine
        // until the administrator changes this.
        QCOMPARE(ini.value(QStringLiteral("server/address")).toString(), QStringLiteral("127.0.0.1"));
        QVERIFY(!ini.contains(QStringLiteral("database/password_file"))); // a comment until set
    }

    // The unit as systemd reads it: no warnings, the service's own user and state folder, the limits and
    // the hardening, and an exposure that systemd rates low.
    void theServiceUnit() {
        const QString unit = installed(QStringLiteral("lib/systemd/system/csa-server.service"));
        QFile file(unit);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Each setting is searched with a line break on both sides, so it must fill its line:
        // "User=csa" is not satisfied by "User=csa-admin" or by a commented "#User=csa".
        for (const char* line :
             {"User=csa", "StateDirectory=csa", "StateDirectoryMode=0700", "LimitNOFILE=65536",
              "NoNewPrivileges=yes", "ProtectSystem=strict", "ReadWritePaths=/var/lib/csa", "ProtectHome=yes",
              "PrivateTmp=yes", "ExecStart=/usr/bin/csa-server serve --config /etc/csa/csa-server.ini"})
            QVERIFY2(text.contains(QLatin1Char('\n') + QLatin1String(line) + QLatin1Char('\n')), line);
        // systemd checks that the programs exist: point it at the scratch root's.
        const QString copy = m_dir.filePath(QStringLiteral("csa-server.service"));
        QFile rewritten(copy);
        QVERIFY(rewritten.open(QIODevice::WriteOnly));
        // replace() changes the string it is called on, so it works on a copy of text. The
        // settings path in the same line stays as it is, because it does not contain
        // "/usr/bin/csa-server".
        rewritten.write(QString(text)
                            .replace(QStringLiteral("/usr/bin/csa-server"),
                                     installed(QStringLiteral("usr/bin/csa-server")))
                            .toUtf8());
        // Closing writes out the buffered text; systemd-analyze reads the file in another process
        // and could otherwise see it empty or cut.
        rewritten.close();
        const ProgramRun verify = run(QStringLiteral("systemd-analyze"),
                                      {QStringLiteral("verify"), QStringLiteral("--man=no"), copy});
        QCOMPARE(verify.exitCode, 0);
        // Warnings can come with exit code 0, so both output streams must be empty as well.
        QCOMPARE(verify.err + verify.out, QString());
        // This rates the unit as packaged, not the rewritten copy. With a threshold given, the
        // command exits non-zero when the exposure is above it, so the exit code alone decides;
        // the end of the report serves as the message.
        const ProgramRun security = run(QStringLiteral("systemd-analyze"),
                                        {QStringLiteral("security"), QStringLiteral("--offline=yes"),
                                         QStringLiteral("--threshold=20"), unit});
        QVERIFY2(security.exitCode == 0, qPrintable(security.out.section(QLatin1Char('\n'), -2)));
    }

    // The maintainer scripts with the commands they run replaced by stand-ins that record them.
    void theInstallationCreatesTheUserAndItsFolder_data() {
        QTest::addColumn<bool>("userExists");
        // The rows differ only in what getent answers: exit code 2, its way of saying that a name
        // was not found, or 0. The script itself is called with the same argument in both.
        QTest::newRow("new machine") << false;
        QTest::newRow("upgrade") << true;
    }
    void theInstallationCreatesTheUserAndItsFolder() {
        QFETCH(bool, userExists);
        QTemporaryDir bin;
        const QString log = bin.filePath(QStringLiteral("calls"));
        for (const char* command : {"getent", "adduser", "mkdir", "chown", "chmod", "deb-systemd-helper",
                                    "deb-systemd-invoke", "systemctl"}) {
            // Declared inside the loop, so that each file is flushed and closed at the end of its
            // turn, before the script tries to run it.
            QFile stub(bin.filePath(QLatin1String(command)));
            QVERIFY(stub.open(QIODevice::WriteOnly));
            // For getent on a new machine the file reads: #!/bin/sh, then echo "getent $*"
            // >>'<folder>/calls', then exit 2. Appending keeps the calls of all the commands in
            // the order in which they were made, which the checks below rely on.
            stub.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >>'%2'\n%3\n")
                           .arg(QLatin1String(command), log,
                                QLatin1String(command) == QLatin1String("getent") && !userExists
                                    ? QStringLiteral("exit 2")
                                    : QStringLiteral("exit 0"))
                           .toUtf8());
            stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), bin.path());
        const QString script = control(QStringLiteral("csa-server")) + QStringLiteral("/postinst");
        // dpkg executes the script directly. The run below goes through /bin/sh and would work
        // without the permission, so it is checked separately.
        QVERIFY(QFileInfo(script).permissions().testFlag(QFile::ExeOther));
        const ProgramRun configured =
            runProgram(QStringLiteral("/bin/sh"), {script, QStringLiteral("configure")}, environment);
        QCOMPARE(configured.exitCode, 0);
        QFile calls(log);
        QVERIFY(calls.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(calls.readAll());
        // Compared in both directions: the user must be created on a new machine and must not be
        // created again when it exists.
        QCOMPARE(
            text.contains(QStringLiteral("adduser --system --group --home /var/lib/csa --no-create-home")),
            !userExists);
        // Required in both rows, with the two calls next to each other and in this order, so the
        // owner and the mode of the folder are also restored on an upgrade.
        QVERIFY2(text.contains(QStringLiteral("chown csa:csa /var/lib/csa\nchmod 0700 /var/lib/csa\n")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("deb-systemd-helper enable csa-server.service")) ||
                     text.contains(QStringLiteral("deb-systemd-helper update-state csa-server.service")),
                 qPrintable(text));
        // With -n the shell only reads the script, so the syntax of these two is checked but none
        // of their commands run.
        for (const char* other : {"prerm", "postrm"})
            QCOMPARE(runProgram(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-n"), control(QStringLiteral("csa-server")) +
                                                           QLatin1Char('/') + QLatin1String(other)})
                         .exitCode,
                     0);
    }

    void theDesktopEntry() {
        const QString entry = installed(QStringLiteral("usr/share/applications/csa-host.desktop"));
        const ProgramRun validate = run(QStringLiteral("desktop-file-validate"), {entry});
        QCOMPARE(validate.exitCode, 0);
        // The validator may print hints or warnings and still exit with 0, so silence is required
        // too.
        QCOMPARE(validate.out + validate.err, QString());
        const QSettings desktop(entry, QSettings::IniFormat);
        // A name without a folder is looked up in PATH, which is why the next check asks for the
        // program in usr/bin. The icon is likewise a bare theme name, found through the hicolor
        // files that contents_data lists.
        QCOMPARE(desktop.value(QStringLiteral("Desktop Entry/Exec")).toString(), QStringLiteral("csa-host"));
        QVERIFY(QFile::exists(installed(QStringLiteral("usr/bin/csa-host"))));
        QCOMPARE(desktop.value(QStringLiteral("Desktop Entry/Icon")).toString(), QStringLiteral("csa-host"));
    }

    void theChangelogNamesThisVersion() {
        for (const QString& package : kPackages) {
            const ProgramRun changelog =
                run(QStringLiteral("gzip"),
                    {QStringLiteral("-dc"),
                     installed(QStringLiteral("usr/share/doc/%1/changelog.Debian.gz").arg(package))});
            // A Debian changelog starts with its newest entry, so its first line must name this
            // build, as in "csa (1.2.3-1) ". The source name "csa" is the same for all the
            // packages.
            QVERIFY2(changelog.out.startsWith(QStringLiteral("csa (%1-1) ").arg(kVersion)),
                     qPrintable(changelog.out));
        }
    }

    void theInstalledProgramsAnswerWithoutADisplay() {
        // Without these variables a program that connects to a display before it looks at its
        // arguments would fail here. csa-host is a desktop program but must still answer
        // --version.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(variable));
        for (const char* program : {"csa-server", "csa-host"}) {
            const ProgramRun version =
                runProgram(installed(QStringLiteral("usr/bin/") + QLatin1String(program)),
                           {QStringLiteral("--version")}, environment);
            QCOMPARE(version.out, QStringLiteral("%1 %2\n").arg(QLatin1String(program), kVersion));
        }
    }

    // The installed server, with the installed settings, on a fresh database: migrated, an operator
    // added, then serving; the operator signs on and lists the companies.
    void theInstalledServerAnswersASignOn() {
        const QString server = installed(QStringLiteral("usr/bin/csa-server"));
        // Appended to each server command so that they share one database. --sqlite has to win
        // over the installed settings, whose path is /var/lib/csa/csa.sqlite; the steps must come
        // in the order migrate, add, serve.
        const QStringList database{
            QStringLiteral("--config"), installed(QStringLiteral("etc/csa/csa-server.ini")),
            QStringLiteral("--sqlite"), m_dir.filePath(QStringLiteral("fresh.sqlite"))};
        const ProgramRun migrated = run(server, QStringList{QStringLiteral("migrate")} + database);
        QVERIFY2(migrated.exitCode == 0, qPrintable(migrated.err));
        QVERIFY(migrated.out.startsWith(QStringLiteral("Esquema na versão")));
        QCOMPARE(run(server,
                     QStringList{QStringLiteral("operator"), QStringLiteral("add"), QStringLiteral("ANA"),
                                 QStringLiteral("Ana Lima")} +
                         database,
                     kPassword.toUtf8() + '\n')
                     .exitCode,
                 0);

        // Port 0 lets the system choose a free port, so the test does not collide with a running
        // server. waitForPort gives the chosen one, or 0 if none became known, and then the
        // server's output explains the failure.
        csa::testsupport::ServerProcess serving(
            server,
            QStringList{QStringLiteral("serve"), QStringLiteral("--port"), QStringLiteral("0")} + database);
        const quint16 port = serving.waitForPort();
        QVERIFY2(port != 0, qPrintable(serving.output()));
        // The session is shared by the whole process, so it is reset before the port is set. The
        // port must be there before signOn, and the token that signOn leaves in it is the proof of
        // success.
        csa::currentSession() = csa::Session();
        csa::currentSession().port = port;
        csa::signOn(QStringLiteral("ANA"), kPassword);
        QVERIFY(!csa::currentSession().token.isEmpty());
        {
            // The inner block ends the connection before the sign-off and before the server is
            // stopped.
            csa::TNetConnection connection;
            connection.open();
            QCborArray arguments;
            const csa::CallReply reply = connection.call(QStringLiteral("GetDataServ"), arguments);
            QVERIFY2(reply.ok, qPrintable(reply.errorMessage));
        }
        csa::signOff();
        QCOMPARE(serving.stop(), 0);
        // Read after the server has ended, when its output is complete. The line ties the call to
        // ANA, so the server knew from the session who was calling.
        QVERIFY(serving.output().contains(QStringLiteral("call operator=ANA method=GetDataServ")));
    }
};

QTEST_GUILESS_MAIN(TestPackages)
#include "tst_packages.moc"
