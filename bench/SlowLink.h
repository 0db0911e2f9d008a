#pragma once

#include <QStringList>

// `valutiva-bench slow-link URI SOCKET [--runs N]`: the server's figures through a relay that
// holds everything 50 ms each way (tools/relay), in front of the server's Unix socket SOCKET,
// on connections kept open as the program keeps them; the first connection's cost apart.
// Prints its table (markdown) on standard output.
int runSlowLink(int argc, char** argv, const QStringList& arguments);
