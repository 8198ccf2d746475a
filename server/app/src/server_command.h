#pragma once

#include <QStringList>
#include <QTextStream>

namespace csa::serverapp {

struct CommandStreams {
    QTextStream& in;
    QTextStream& out;
    QTextStream& err;
};

// One command of csa-server: its name, a line for the program's help and what runs it with the arguments
// that follow the name. `run` returns the exit code.
struct ServerCommand {
    QString name;
    QString summary;
    int (*run)(const QStringList& arguments, CommandStreams& io);
};

} // namespace csa::serverapp
