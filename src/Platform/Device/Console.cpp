/*
 * Writes UTF-8 lines to standard output and standard error, with one mutex keeping concurrent
 * calls apart.
 */
#include "Platform/Device/Console.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex consoleMutex;
}

void StandardConsole::print(const QString& line)
{
    const std::lock_guard lock(consoleMutex);
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    // Shows the line at once even when the output is buffered.
    std::fflush(stdout);
}

void StandardConsole::logError(const QString& message)
{
    const std::lock_guard lock(consoleMutex);
    std::fprintf(stderr, "[error] %s\n", message.toUtf8().constData());
}
