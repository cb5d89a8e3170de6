"""X requests of a hotkey → text: each keypad runs behind a counting proxy of the X connection
(the bench's Xvfb is reached through a socket of the proxy's own), its hotkey is pressed, and the
requests its connections sent between the press and the text field's change are listed, with the
replies it had to wait for. The proxy slows every round trip, so the times it prints only order
the steps; the milliseconds come from the untraced runs.

    x_requests.py [--build build] [--rounds 10]   prints the table of each keypad on stdout
"""
import argparse
import collections
import os
import select
import socket
import statistics
import struct
import sys
import threading
import time
import types

import latency
from desktop import Desktop
from processes import stop_all
from run import REPO, keep_clear_of, start_on_desktop
from subjects import CAPITAL_C, SMALL_C, subjects, write_language_file

CORE = {1: "CreateWindow", 2: "ChangeWindowAttributes", 3: "GetWindowAttributes",
        4: "DestroyWindow", 8: "MapWindow", 10: "UnmapWindow", 12: "ConfigureWindow",
        14: "GetGeometry", 15: "QueryTree", 16: "InternAtom", 17: "GetAtomName",
        18: "ChangeProperty", 19: "DeleteProperty", 20: "GetProperty", 22: "SetSelectionOwner",
        23: "GetSelectionOwner", 24: "ConvertSelection", 25: "SendEvent", 31: "GrabKeyboard",
        32: "UngrabKeyboard", 33: "GrabKey", 34: "UngrabKey", 36: "GrabServer",
        37: "UngrabServer", 38: "QueryPointer", 40: "TranslateCoordinates", 42: "SetInputFocus",
        43: "GetInputFocus", 44: "QueryKeymap", 53: "CreatePixmap", 54: "FreePixmap",
        55: "CreateGC", 56: "ChangeGC", 60: "FreeGC", 61: "ClearArea", 62: "CopyArea",
        70: "PolyFillRectangle", 72: "PutImage", 98: "QueryExtension", 100: "ChangeKeyboardMapping",
        101: "GetKeyboardMapping", 119: "GetModifierMapping", 127: "NoOperation"}
EXTENSION_MINORS = {"XTEST": {2: "FakeInput"}, "XFIXES": {2: "SelectSelectionInput"},
                    "XInputExtension": {46: "XISelectEvents", 40: "XIQueryPointer"},
                    "MIT-SHM": {3: "PutImage"}, "Present": {1: "Pixmap"},
                    "XKEYBOARD": {4: "GetState", 8: "GetMap"}}


PREDEFINED_ATOMS = {1: "PRIMARY", 4: "ATOM", 31: "STRING", 33: "WINDOW", 39: "WM_NAME",
                    67: "WM_CLASS"}
# Requests whose atom (at that byte) is worth naming: the property or selection they are about.
ATOM_AT = {"GetProperty": 8, "ChangeProperty": 8, "DeleteProperty": 8, "GetSelectionOwner": 4,
           "SetSelectionOwner": 8, "GetAtomName": 4}


class Connection:
    """One client's connection: its requests numbered as the server numbers them."""

    def __init__(self, pid, extensions, atoms):
        self.pid = pid
        self.extensions = extensions  # major opcode → name, shared: the server gives the same
        self.atoms = atoms  # atom → name, shared likewise
        self.interned = {}  # sequence → name asked
        self.sequence = 0
        self.pending = {}  # sequence → request name, for replies
        self.query_names = {}  # sequence → extension name asked
        self.client_buffer = b""
        self.server_buffer = b""
        self.client_setup = True
        self.server_setup = True
        self.log = []  # (ns, "request" | "reply", name)

    def name(self, major, minor):
        if major < 128:
            return CORE.get(major, f"core {major}")
        extension = self.extensions.get(major, f"extension {major}")
        return f"{extension}:{EXTENSION_MINORS.get(extension, {}).get(minor, minor)}"

    def from_client(self, data, now):
        self.client_buffer += data
        buf = self.client_buffer
        if self.client_setup:
            if len(buf) < 12:
                return
            name_len, data_len = struct.unpack_from("<HH", buf, 6)
            total = 12 + (name_len + 3) // 4 * 4 + (data_len + 3) // 4 * 4
            if len(buf) < total:
                return
            buf = buf[total:]
            self.client_setup = False
        while len(buf) >= 4:
            major, minor, length = struct.unpack_from("<BBH", buf, 0)
            if length == 0:  # BIG-REQUESTS
                if len(buf) < 8:
                    break
                length = struct.unpack_from("<I", buf, 4)[0]
            if len(buf) < length * 4:
                break
            self.sequence = (self.sequence + 1) & 0xFFFF
            name = self.name(major, minor)
            if major in (16, 98):  # InternAtom, QueryExtension
                size = struct.unpack_from("<H", buf, 4)[0]
                asked = buf[8:8 + size].decode("latin-1")
                (self.interned if major == 16 else self.query_names)[self.sequence] = asked
                if major == 16:
                    name += f" {asked}"
            if name in ATOM_AT and len(buf) >= ATOM_AT[name] + 4:
                atom = struct.unpack_from("<I", buf, ATOM_AT[name])[0]
                name += f" {self.atoms.get(atom, PREDEFINED_ATOMS.get(atom, atom))}"
            self.pending[self.sequence] = name
            self.log.append((now, "request", name))
            buf = buf[length * 4:]
        self.client_buffer = buf

    def from_server(self, data, now):
        self.server_buffer += data
        buf = self.server_buffer
        if self.server_setup:
            if len(buf) < 8:
                return
            total = 8 + struct.unpack_from("<H", buf, 6)[0] * 4
            if len(buf) < total:
                return
            buf = buf[total:]
            self.server_setup = False
        while len(buf) >= 32:
            kind = buf[0] & 0x7F
            size = 32
            if kind == 1 or kind == 35:  # a reply, a generic event
                size += struct.unpack_from("<I", buf, 4)[0] * 4
            if len(buf) < size:
                break
            if kind == 1:
                sequence = struct.unpack_from("<H", buf, 2)[0]
                if sequence in self.query_names and buf[8]:
                    self.extensions[buf[9]] = self.query_names.pop(sequence)
                if sequence in self.interned:
                    self.atoms[struct.unpack_from("<I", buf, 8)[0]] = self.interned.pop(sequence)
                self.log.append((now, "reply", self.pending.get(sequence, "?")))
            buf = buf[size:]
        self.server_buffer = buf


class Proxy:
    """Listens on /tmp/.X11-unix/X<display> and passes every byte to the real display,
    logging the requests of the connections of the given process."""

    def __init__(self, real_display):
        self.real = f"/tmp/.X11-unix/X{real_display}"
        self.display = next(n for n in range(real_display + 100, real_display + 200)
                            if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        self.path = f"/tmp/.X11-unix/X{self.display}"
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        self.listener.listen(16)
        self.connections = []
        self.extensions = {}
        self.atoms = {}
        self._pairs = {}
        self._stopped = False
        self._lock = threading.Lock()
        threading.Thread(target=self._run, daemon=True).start()

    def _run(self):
        while not self._stopped:
            readable, _, _ = select.select([self.listener, *self._pairs], [], [], 0.2)
            now = time.monotonic_ns()
            for sock in readable:
                if sock is self.listener:
                    client, _ = self.listener.accept()
                    pid = struct.unpack("3i", client.getsockopt(
                        socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize("3i")))[0]
                    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                    server.connect(self.real)
                    connection = Connection(pid, self.extensions, self.atoms)
                    with self._lock:
                        self.connections.append(connection)
                    self._pairs[client] = (server, connection, True)
                    self._pairs[server] = (client, connection, False)
                    continue
                if sock not in self._pairs:  # closed with its other end in this pass
                    continue
                other, connection, from_client = self._pairs[sock]
                try:
                    data = sock.recv(65536)
                    if data:
                        other.sendall(data)
                except OSError:
                    data = b""
                if not data:
                    for s in (sock, other):
                        self._pairs.pop(s, None)
                        s.close()
                    continue
                with self._lock:
                    (connection.from_client if from_client else connection.from_server)(data, now)

    def log_of(self, pid, start, end):
        """(ns, what, name, connection index) of the process's connections in [start, end]."""
        with self._lock:
            rows = []
            for index, connection in enumerate(c for c in self.connections if c.pid == pid):
                rows += [(t, what, name, index) for t, what, name in connection.log
                         if start <= t <= end]
            return sorted(rows)

    def stop(self):
        self._stopped = True
        time.sleep(0.3)
        self.listener.close()
        os.unlink(self.path)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default=os.path.join(REPO, "build"))
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--together", action="store_true",
                        help="both keypads running at once (else each alone)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    tools = os.path.join(build, "bench")
    logs = os.path.join(REPO, "bench", "results", "tmp", "x-requests")
    os.makedirs(logs, exist_ok=True)
    desktop = Desktop(tools, logs)
    proxy = None
    try:
        desktop.start()
        proxy = Proxy(int(desktop.env["DISPLAY"][1:]))
        # The proxy passes bytes, not the file descriptors a shared-memory segment comes with.
        behind = types.SimpleNamespace(driver=desktop.driver, tools=tools,
                                       env=dict(desktop.env, DISPLAY=f":{proxy.display}",
                                                QT_XCB_NO_MITSHM="1"))
        language_dir = write_language_file(os.path.join(logs, "language"))
        keypads = [s for s in subjects(build, tools, language_dir) if s.is_keypad]
        for group in ([keypads] if args.together else [[s] for s in keypads]):
            measure_group(desktop, behind, proxy, group, args.rounds, logs)
    finally:
        if proxy:
            proxy.stop()
        desktop.stop()
        stop_all()


def measure_group(desktop, behind, proxy, group, rounds, logs):
    """Presses each keypad's hotkey with the keypads of group running; reports the requests of
    every keypad of the group during it."""
    running = {s.key: start_on_desktop(behind, s, logs, f"{s.key}.log") for s in group}
    target = latency.Target(desktop, os.path.join(logs, "target.log"))
    try:
        target.make_active(10)
        for launched in running.values():
            keep_clear_of(desktop, launched, desktop.driver.geometry(target.window))
        for key, launched in running.items():
            case = latency.keypad_cases(desktop, key, launched.main_window)[0]
            per_keypad = {k: [] for k in running}
            for round_ in range(rounds + 1):
                ch = SMALL_C if round_ % 2 == 0 else CAPITAL_C
                target.sync()
                t0 = case.deliver(ch)
                change = target.next_change(latency.ARRIVAL_TIMEOUT)
                time.sleep(0.3)  # the keypads' answers after the text are counted too
                target.make_active()
                if round_ and change:
                    for k, other in running.items():
                        per_keypad[k].append((t0, change[0], proxy.log_of(
                            other.pid, t0 - 1_000_000, t0 + 300_000_000)))
            beside = [k for k in running if k != key]
            for k, deliveries in per_keypad.items():
                whose = "its own" if k == key else f"{k}'s, beside it"
                report(f"{key} hotkey{', ' + ' and '.join(beside) + ' running' if beside else ''}"
                       f" ({whose} requests)", deliveries)
    finally:
        target.stop()
        for launched in running.values():
            launched.stop()


def report(key, deliveries):
    counts = collections.defaultdict(list)
    before_text = collections.defaultdict(list)
    for t0, t1, rows in deliveries:
        seen = collections.Counter()
        early = collections.Counter()
        for t, what, name, _ in rows:
            seen[(what, name)] += 1
            if t <= t1:
                early[(what, name)] += 1
        for k in set(seen) | set(counts):
            counts[k].append(seen[k])
            before_text[k].append(early[k])
    print(f"\n{key}: {len(deliveries)} hotkeys; X requests and replies per hotkey (median), "
          f"all of its connections, up to 300 ms after the press / before the text arrived")
    print("| message | per hotkey | before the text |\n|---|---:|---:|")
    for (what, name), values in sorted(counts.items(), key=lambda kv: (kv[0][0], -max(kv[1]))):
        print(f"| {what} {name} | {statistics.median(values):g} | "
              f"{statistics.median(before_text[(what, name)]):g} |")
    if deliveries:
        t0, t1, rows = deliveries[len(deliveries) // 2]
        print(f"\nOne hotkey in order (ms after the press, through the proxy; text at "
              f"{(t1 - t0) / 1e6:.2f} ms):")
        for t, what, name, index in rows:
            print(f"  {(t - t0) / 1e6:8.2f}  connection {index}  {what:7} {name}")
    sys.stdout.flush()


if __name__ == "__main__":
    main()
