"""Memory and idle cost of programs that sit on the desktop with nothing to do."""
import os
import time


def _status_fields(path, names):
    values = {}
    try:
        with open(path) as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in names:
                    values[key] = int(rest.split()[0])
    except OSError:
        pass
    return values


def memory(pid):
    """Resident memory in KiB: RSS, PSS (shared pages split among their users) and USS (private)."""
    rss = _status_fields(f"/proc/{pid}/status", {"VmRSS"}).get("VmRSS", 0)
    rollup = _status_fields(f"/proc/{pid}/smaps_rollup",
                            {"Pss", "Private_Clean", "Private_Dirty"})
    return {"rss": rss, "pss": rollup.get("Pss", 0),
            "uss": rollup.get("Private_Clean", 0) + rollup.get("Private_Dirty", 0)}


def context_switches(pid):
    """{(thread id, thread name): voluntary + involuntary context switches} over every thread."""
    counts = {}
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return counts
    for tid in tasks:
        fields = _status_fields(f"/proc/{pid}/task/{tid}/status",
                                {"voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"})
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
        except OSError:
            continue
        counts[(int(tid), name)] = sum(fields.values())
    return counts


def measure(pids, idle_seconds, settle_seconds=2.0):
    """pids: {label: pid} of programs already up; returns {label: {rss, pss, uss, wakeups,
    threads, by_thread}} after a settling pause and idle_seconds of idleness."""
    time.sleep(settle_seconds)
    before = {label: context_switches(pid) for label, pid in pids.items()}
    time.sleep(idle_seconds)
    after = {label: context_switches(pid) for label, pid in pids.items()}
    results = {}
    for label, pid in pids.items():
        by_thread = {}
        for thread, count in after[label].items():
            delta = count - before[label].get(thread, 0)
            if delta:
                by_thread[thread[1]] = by_thread.get(thread[1], 0) + delta
        results[label] = dict(memory(pid), wakeups=sum(by_thread.values()),
                              threads=len(after[label]), by_thread=by_thread)
    return results
