/*
 * Sets the nice value of the calling thread alone, using its kernel thread id.
 */
#include "app/platform/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

void LowerThisThreadsPriority(int niceLevel) {
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  (void)::setpriority(PRIO_PROCESS, tid, niceLevel);
}
