#pragma once

namespace Monkey {

// Runs the seeds that MONKEY_SEEDS, MONKEY_FIRST_SEED and MONKEY_EVENTS ask for, each start of the
// application a process of this program with --child, and watches each: a crash, an abort or a sanitizer
// report, any Qt warning, a main thread that handles no event for 10 s, a process still there 3 s after its
// window closed (both longer under the sanitizers: BuildSpeed.h), and what the session itself found fail the
// seed, with the seed and the event to replay from. The process's exit status: 0 when every seed passed.
int runSeeds();

// Runs the directed cases that MONKEY_DIRECTED names ("all" for every one), each in one start on a fresh
// home, watched as a seed's starts are. The process's exit status: 0 when every case passed.
int runDirectedCases();

} // namespace Monkey
