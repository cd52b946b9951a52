// The signals that end a process by default, taken on a thread of their
// own: SIGINT, SIGTERM and SIGHUP above all, and SIGQUIT, SIGPIPE, SIGALRM,
// SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT
// and the real-time signals. One that comes ends the run as a failure does
// (UndoForInterruption: its temporary files removed, its configuration
// deleted), then ends the process by that signal's default action, so that
// whoever waits for it sees how it ended (a shell: 128 + the signal's
// number). The signals of a fault in the process itself (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) keep their action, as does
// SIGXFSZ, which the file size limit makes ignored (file_size_limit.h).
// While none comes, the thread that waits for them beats for the run every
// second: it touches the album folder the run holds (TouchHeldFolder).
#pragma once

namespace album {

// Blocks those signals on this thread, and so on every thread started after
// it, and starts the thread that takes them: call it first in main(),
// before any library starts a thread. A signal the process was started to
// ignore (nohup, a background job of a shell) stays ignored. Where no
// thread can be started, the signals keep their default action: the run
// then ends at once, its temporary files left to the next run's cleanup.
void TakeEndingSignals();

// Whether one of those signals has come, taken or waiting to be: asked
// within a DiskChange, which the thread that takes them holds from before
// it takes one, the answer holds until the change ends.
bool EndingSignalCame();

// Waits for the end that a signal that came brings.
[[noreturn]] void AwaitEndingSignal();

// The run's last step: returns unless one of those signals has come, and
// otherwise waits for the end it brings.
void EndBySignalIfOneCame();

}  // namespace album
