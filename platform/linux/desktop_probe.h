#pragma once
// The one place that decides which desktop the keypads run on (desktop_choice.h says by what):
// run once at start, before the Qt application, it looks at the session and makes that
// desktop's backend, which both programs and --check-hotkeys then use.
//
//   auto desktop = gd::desktop::probeDesktop({"harfpad", table});
//   if (checking) return desktop->checkHotkeys(stdout);
//   desktop->chooseQtPlatform();
//   QApplication app(argc, argv);
//   ... KeypadHost host(window, staging, keys, table, *desktop, options);
#include <memory>

#include "desktop_backend.h"

namespace gd::desktop {

std::unique_ptr<DesktopBackend> probeDesktop(const DesktopProgram& program);

} // namespace gd::desktop
