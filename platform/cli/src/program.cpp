/*
 * Supplies the build's version, fixed at compile time by the CSA_VERSION macro, and the arguments
 * decoded from the local 8-bit encoding.
 */
#include "csa/cli/program.h"

namespace csa::cli {

QString version() {
    return QStringLiteral(CSA_VERSION);
}

QStringList programArguments(int argc, char* argv[]) {
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace csa::cli
