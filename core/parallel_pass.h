// A loop whose steps run side by side on several threads while their
// results are taken up in order on the calling thread.
#pragma once

#include <functional>
#include <vector>

namespace album {

struct ParallelPass {
  // Step i: runs on any thread, at most `threads` at once; must touch
  // nothing that another step or `finish` touches. `alone` tells whether
  // nothing else works meanwhile. Returns false when the step could not be
  // done beside others (it ran short of something the process shares) and
  // is to run again alone: its own effects undone, it then works again in
  // its turn, after every earlier item is finished and with nothing else
  // working. A step that works alone is done whatever it returns.
  std::function<bool(int item, bool alone)> work;
  // Runs on the calling thread for i = 0, 1, ... in order, each once step i
  // and every earlier finish are done.
  std::function<void(int)> finish;
  // Runs on the calling thread before a step that could not be done beside
  // others works again alone; may be empty.
  std::function<void()> before_alone_again;
  // Runs on each thread of the pass before it ends.
  std::function<void()> thread_end;
  // Runs on the calling thread with the number of worker threads the pass
  // runs from now on: before it starts them, and with 0 once it has ended
  // them for an item that works alone. May be empty.
  std::function<void(int)> workers_changed;
};

// Runs items 0 ... count - 1 of `pass` on up to `threads` threads; with one
// thread, or one item, all on the calling thread as work(0), finish(0),
// work(1), ..., each alone. An item marked in `alone` works with nothing
// else running, not even an idle worker thread: after every earlier item is
// finished and before any later one starts, so its step sees exactly what
// that one-thread order shows it; so does an item that works again alone.
// An exception from a step comes out of this call once the items before it
// are finished, as it would from the one-thread order; no later item is
// then finished.
void RunParallelPass(int count, int threads, const std::vector<bool>& alone,
                     const ParallelPass& pass);

}  // namespace album
