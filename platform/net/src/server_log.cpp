/*
 * Defines the logging category that the server code's warnings go to.
 */
#include "server_log.h"

Q_LOGGING_CATEGORY(lcNetServer, "csa.net.server")
