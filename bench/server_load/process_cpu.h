#pragma once

#include <QString>

// CPU time (user + system, milliseconds) used so far by this process, and by its running child processes
// of one program name (the csa-server it started); -1 when no such child runs.
double ownCpuMs();
double childCpuMs(const QString& program);
