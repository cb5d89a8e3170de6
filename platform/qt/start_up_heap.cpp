/*
 * Queues one malloc_trim() on the event loop; without glibc, does nothing.
 */
#include "start_up_heap.h"

#include <QTimer>
#include <malloc.h>

namespace gd::qt {

void giveBackStartUpHeap() {
#ifdef __GLIBC__
    QTimer::singleShot(0, [] { malloc_trim(0); });
#endif
}

} // namespace gd::qt
