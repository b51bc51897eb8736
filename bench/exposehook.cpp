// Preloaded (LD_PRELOAD) into the program under measurement, so that the
// program itself needs no benchmark code. It ends the process with ExposedExit
// once the first window is exposed and that expose event has been handled,
// which paints the window's widgets.

#include "exposewatch.h"

#include <unistd.h>

using namespace Quorvanel;

namespace {

void exitExposed()
{
    _exit(ExposedExit);
}

void watchForExpose()
{
    ExposeWatcher::install(&exitExposed);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForExpose)
