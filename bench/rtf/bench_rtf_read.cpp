// RTF read benchmark: formatting runs in one paragraph and spread over many, read into a QTextDocument
// and written back. Reports the median of several rounds in milliseconds.

#include "bench_command_line.h"
#include "csa/rtf/rtf.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// An odd number, so that the median is a measured value: the third of five after sorting.
constexpr int kRounds = 5;

// "a\b b\b0 c" `count` times: two formatting runs each, in `paragraphs` paragraphs.
QByteArray alternatingRuns(int count, int paragraphs) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard ";
    // paragraphs must not exceed count, or this is 0 and the modulo below divides by zero. 6,000
    // repeats in 400 paragraphs give 15 each.
    const int perParagraph = count / paragraphs;
    for (int i = 0; i < count; ++i) {
        rtf += "a\\b b\\b0 c";
        // No break follows the last repeat, because the closing text adds its own \par.
        if ((i + 1) % perParagraph == 0 && i + 1 < count)
            rtf += "\\par ";
    }
    rtf += "\\par}";
    return rtf;
}

// Times each round separately and returns the middle one, so a single slow round doesn't shift the
// result. The work runs kRounds times and must bear repeating.
double medianMs(const std::function<void()>& work) {
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The steps depend on each other: reading leaves the document filled, and the block count and the
// write measure then use it. Plain text starts again from the RTF bytes.
void measure(const char* name, const QByteArray& rtf) {
    QTextDocument doc;
    const double readMs = medianMs([&] { csa::rtf::read(rtf, doc); });
    const int blocks = doc.blockCount();
    QByteArray written;
    const double writeMs = medianMs([&] { written = csa::rtf::write(doc); });
    const double plainMs = medianMs([&] { (void)csa::rtf::plainText(rtf); });
    std::printf("%-34s %7.1f KB %6d blocks  read %9.2f ms  write %8.2f ms  plain text %8.2f ms\n", name,
                double(rtf.size()) / 1024.0, blocks, readMs, writeMs, plainMs);
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, which loads the platform plugin when constructed.
    // Offscreen needs no display; a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reads and writes RTF with many formatting runs."));
    csa::bench::processCommandLine(parser);
    std::printf("median of %d rounds\n", kRounds);
    // Each repeat holds two formatting runs, so 6,000 repeats make the 12,000 of the label.
    measure("12,000 runs in 1 paragraph", alternatingRuns(6'000, 1));
    measure("12,000 runs in 400 paragraphs", alternatingRuns(6'000, 400));
    measure("2,000 runs in 1 paragraph", alternatingRuns(1'000, 1));
    // Again 15 repeats per paragraph, as in the 400-paragraph case, so only the number of
    // paragraphs grows.
    measure("60,000 runs in 2,000 paragraphs", alternatingRuns(30'000, 2'000));
    return 0;
}
