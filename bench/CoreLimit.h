#pragma once

#include <dirent.h>
#include <sched.h>

#include <cstdlib>

// Keeps every thread of the process, and each thread they start meanwhile, on the first `cores` processors
// the process may use (all of them when 0), so that one benchmark run compares one core with several side
// by side. Every thread may use all of them again once it goes, also those started meanwhile.
class CoreLimit {
public:
    explicit CoreLimit(int cores)
    {
        sched_getaffinity(0, sizeof m_allowed, &m_allowed);
        if (cores <= 0) {
            return;
        }
        cpu_set_t limited;
        CPU_ZERO(&limited);
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < cores; ++cpu) {
            if (CPU_ISSET(cpu, &m_allowed)) {
                CPU_SET(cpu, &limited);
                ++kept;
            }
        }
        applyToEveryThread(limited);
        m_limited = true;
    }
    ~CoreLimit()
    {
        if (m_limited) {
            applyToEveryThread(m_allowed);
        }
    }
    CoreLimit(const CoreLimit&) = delete;
    CoreLimit& operator=(const CoreLimit&) = delete;

private:
    static void applyToEveryThread(const cpu_set_t& processors)
    {
        DIR* tasks = opendir("/proc/self/task");
        if (!tasks) {
            return;
        }
        while (const dirent* entry = readdir(tasks)) {
            if (const pid_t thread = static_cast<pid_t>(std::atoi(entry->d_name)); thread > 0) {
                sched_setaffinity(thread, sizeof processors, &processors);
            }
        }
        closedir(tasks);
    }

    cpu_set_t m_allowed;
    bool m_limited = false;
};
