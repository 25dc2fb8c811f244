#pragma once

// A disk that refuses what a read-only folder or a full disk refuses, for SQLite files, without relying on
// permission bits (the tests may run as root, which ignores them). While one lives, every database opened
// goes through it; it is not meant to be nested.
class FailingDisk {
public:
    enum class Fault {
        // Opening a file for writing fails, as in a read-only folder; reading works.
        readOnly,
        // No file opens at all, as when the folder cannot be entered.
        noAccess,
        // Every write fails with "database or disk is full".
        full,
    };

    explicit FailingDisk(Fault fault);
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;
};

// The faults a store meets, with what it can still do during each.
struct DiskFaultCase {
    const char* name;
    FailingDisk::Fault fault;
    // Whether what was stored reads during the fault, and whether something new can be written.
    bool readsStored;
    bool writes;
    // Whether the open already finds the fault: the user is told once and one line is logged.
    bool reportedAtOpen;
};

inline constexpr DiskFaultCase diskFaultCases[] = {
    // Read as it is; writes fail with their error.
    {"readOnlyFolder", FailingDisk::Fault::readOnly, true, false, true},
    // Nothing of the file reads: this run's objects live in memory.
    {"noAccess", FailingDisk::Fault::noAccess, false, true, true},
    // The open succeeds; each write fails, and nothing stored is lost.
    {"fullDisk", FailingDisk::Fault::full, true, false, false},
};
