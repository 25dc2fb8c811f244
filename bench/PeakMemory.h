#pragma once

#include <QByteArray>
#include <QFile>

#include <algorithm>

#include <malloc.h>

// The highest resident memory above the starting level while it lives: the kernel's high-water mark is
// reset at the start, so no sampling thread competes for the one core. Memory freed before the start that
// the allocator still holds is given back first, so that reusing it is not missed from the peak.
class PeakMemory {
public:
    PeakMemory()
    {
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) {
            clear.write("5");
        }
        m_baseline = statusKilobytes("VmRSS");
    }
    long stopKilobytes() const { return std::max(0L, statusKilobytes("VmHWM") - m_baseline); }

private:
    static long statusKilobytes(const QByteArray& field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) {
            return 0;
        }
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field + ':')) {
                return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
            }
        }
        return 0;
    }

    long m_baseline = 0;
};
