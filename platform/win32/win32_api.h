#pragma once
// Every Win32 source of the front end includes this first. The core speaks in the platform's own
// terms (VK_TAB, MOD_WIN, WM_HOTKEY ...) as constants of its namespace; <windows.h> turns the same
// names into macros, so the core's headers have to be read before it. After this header, use the
// Windows macros; the values are the same.
#include "HUFiles_Unit.h"
#include "delivery.h"
#include "hotkeys.h"
#include "key_injector.h"
#include "post_key.h"
#include "tray.h"
#include "virtual_keys.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
