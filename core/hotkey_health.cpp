/*
 * Turns the status kept for each hotkey into text, as a note on one entry or a report on a whole
 * table. The check registers the table, weighs other programs' grabs, then builds the report and
 * exit status before releasing, because release clears the statuses that both are read from.
 */
#include "hotkey_health.h"

#include "desktop_grabs.h"
#include "display_session.h"

namespace gd {

std::string combinationLabel(const HotkeyEntry& entry, const char* winName) {
    std::string text = describeCombination(entry);
    // Win is written first when present, so testing the prefix is enough: with "Super" as winName,
    // "Win + C" becomes "Super + C".
    if (text.starts_with("Win"))
        text.replace(0, 3, winName);
    return text;
}

std::string hotkeyNote(const HotkeyStatus& status) {
    // A caveat outranks the way, so a held entry that has both shows only the caveat.
    if (status.held && !status.caveat.empty())
        return " (may not work: " + status.caveat + ")";
    if (status.held)
        return status.way.empty() ? std::string() : " (" + status.way + ")";
    return status.reason.empty() ? " (not available)" : " (not available: " + status.reason + ")";
}

std::string hotkeyReport(const Hotkeys& hotkeys, const char* winName) {
    std::string report;
    for (std::size_t i = 0; i < hotkeys.table().size(); ++i) {
        const auto& status = hotkeys.status(i);
        const std::string state = !status.held
                                      ? (status.reason.empty() ? "not available" : status.reason)
                                  : !status.caveat.empty() ? "may not work: " + status.caveat
                                  : !status.way.empty()    ? "ok, " + status.way
                                                           : std::string("ok");
        report += combinationLabel(hotkeys.table()[i], winName) + ": " + state + '\n';
    }
    return report;
}

HotkeyCheck checkHotkeys(std::span<const HotkeyEntry> table, HotkeyIdSource& ids,
                         HotkeyRegistrar& registrar, const char* winName,
                         const DesktopGrabs& others) {
    Hotkeys hotkeys(table, ids, registrar);
    hotkeys.registerAll();
    noteDesktopGrabs(hotkeys, others);
    HotkeyCheck check{hotkeyReport(hotkeys, winName) + desktopHintLines(hotkeys, others),
                      hotkeys.allClear() ? 0 : 1};
    hotkeys.releaseAll();
    return check;
}

HotkeyCheck inWaylandSession(HotkeyCheck check) {
    // Exit status 1 replaces the check's own result, even where every combination was held.
    return {std::string(kWaylandCheckLine) + "\n" + check.report, 1};
}

} // namespace gd
