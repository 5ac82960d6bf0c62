#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A go-between for D-Bus connections, for the end-to-end runs of late and
# broken buses: it takes connections at a unix socket and passes each on to
# a bus, the handshake line by line (a client's NEGOTIATE_UNIX_FD is answered
# ERROR here: no descriptors pass), then whole messages, in order each way.
#   bus_tramite.py LISTEN-PATH UPSTREAM-ADDRESS MODE [ARGUMENTS]
# with MODE
#   risposte-tarde MEMBER SECONDS  the bus's replies to the client's calls of
#                                  MEMBER (ProcessKeyEvent: an input method's
#                                  engine) come SECONDS late
#   servizio-tardo SECONDS         the replies the client sends (a service)
#                                  reach the bus SECONDS late
# (what is held back keeps its order; the rest goes at once, as a bus whose
# daemon answers while one service is slow)
#   tutto-tardi SECONDS [FROM]     every message of the bus to the client,
#                                  from its FROM-th (1 by default: counted
#                                  from its first after the handshake, the
#                                  answer to the Hello), or from the client's
#                                  first call of FROM when it is a member
#                                  name (ProcessKeyEvent: the first key),
#                                  comes SECONDS late: a bus slow as a whole
#                                  (the replies to the relay's own Ping too)
#   taglia N                       in the middle of the bus's N-th message to
#                                  the client (counted from its first after
#                                  the handshake) both connections are closed
#   taglia-dopo MEMBER N           the same in the middle of the bus's first
#                                  message after the client's N-th call of
#                                  MEMBER (ProcessKeyEvent: the N-th key event
#                                  of the typing); the bus itself goes on
# UPSTREAM-ADDRESS: unix:path=... or unix:abstract=... (further keys are
# left alone).  LISTEN-PATH.pronto is written once it listens; every cut is
# written to LISTEN-PATH.tagli, a line each.
import os
import socket
import struct
import sys
import threading
import time
import queue

listen_path, upstream, mode = sys.argv[1], sys.argv[2], sys.argv[3]
args = sys.argv[4:]


def connect_upstream():
    kind, _, rest = upstream.partition(":")
    keys = dict(k.split("=", 1) for k in rest.split(",") if "=" in k)
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    if "path" in keys:
        s.connect(keys["path"])
    else:
        s.connect("\0" + keys["abstract"])
    return s


def align(n, to):
    return (n + to - 1) // to * to


def full_length(b):
    """The length of the message whose first 16 bytes begin b."""
    e = "<" if b[0:1] == b"l" else ">"
    body, _, fields = struct.unpack(e + "III", b[4:16])
    return align(16 + fields, 8) + body


def message_length(b):
    """The length of the whole message at the start of b, or 0."""
    if len(b) < 16:
        return 0
    n = full_length(b)
    return n if len(b) >= n else 0


def header(b):
    """(type, serial, member, reply serial) of the message b."""
    e = "<" if b[0:1] == b"l" else ">"
    mtype = b[1]
    _, serial, fields = struct.unpack(e + "III", b[4:16])
    end = 16 + fields
    at = 16
    member, reply = None, None
    while True:
        at = align(at, 8)
        if at + 4 > end:
            break
        code, siglen = b[at], b[at + 1]
        t = chr(b[at + 2])
        at += 4
        if siglen != 1:
            break
        if t in "so":
            at = align(at, 4)
            (n,) = struct.unpack(e + "I", b[at:at + 4])
            text = b[at + 4:at + 4 + n].decode("utf-8", "replace")
            if code == 3:
                member = text
            at += 4 + n + 1
        elif t == "g":
            at += 1 + b[at] + 1
        elif t in "uibh":
            at = align(at, 4)
            (v,) = struct.unpack(e + "I", b[at:at + 4])
            if code == 5:
                reply = v
            at += 4
        elif t == "y":
            at += 1
        else:
            break
    return mtype, serial, member, reply


class Direction:
    """One way of one connection: a message held back goes after those held
    before it, in order; the others go at once (a slow engine holds up its
    own replies, not its bus)."""

    def __init__(self, to):
        self.to = to
        self.q = queue.Queue()
        self.lock = threading.Lock()
        self.last = 0.0
        threading.Thread(target=self.send_late, daemon=True).start()

    def put(self, data, delay=0.0):
        if data is None:
            self.q.put((0.0, None))
            return
        if delay <= 0:
            self.send(data)
            return
        due = max(self.last, time.monotonic() + delay)
        self.last = due
        self.q.put((due, data))

    def send(self, data):
        with self.lock:
            try:
                self.to.sendall(data)
            except OSError:
                pass

    def idle(self):
        return self.q.empty()

    def send_late(self):
        while True:
            due, data = self.q.get()
            if data is None:
                return
            wait = due - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            self.send(data)


def serve(client):
    try:
        bus = connect_upstream()
    except OSError:
        client.close()
        return
    to_bus, to_client = Direction(bus), Direction(client)
    begun = threading.Event()
    calls = set()  # the client's calls whose replies come late
    asked = [0]  # the client's calls of MEMBER so far (taglia-dopo)
    lock = threading.Lock()

    def close_both():
        for s in (client, bus):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            s.close()

    def receive(source, towards, other):
        """What source sends next; None once it has ended, which is passed on
        (what is queued towards the other side goes first)."""
        try:
            got = source.recv(65536)
        except OSError:
            got = b""
        if got:
            return got
        towards.put(None)
        try:
            other.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        return None

    def from_client():
        buf = b""
        handshake = True
        while True:
            got = receive(client, to_bus, bus)
            if got is None:
                return
            buf += got
            if handshake:
                if buf.startswith(b"\0"):
                    to_bus.put(b"\0")
                    buf = buf[1:]
                while handshake and b"\r\n" in buf:
                    line, buf = buf.split(b"\r\n", 1)
                    if line.startswith(b"NEGOTIATE_UNIX_FD"):
                        to_client.put(b"ERROR\r\n")
                        continue
                    to_bus.put(line + b"\r\n")
                    if line == b"BEGIN":
                        handshake = False
                        begun.set()
                if handshake:
                    continue
            while True:
                n = message_length(buf)
                if not n:
                    break
                m, buf = buf[:n], buf[n:]
                mtype, serial, member, _ = header(m)
                delay = 0.0
                if mode == "risposte-tarde" and mtype == 1 and member == args[0]:
                    with lock:
                        calls.add(serial)
                if mtype == 1 and member == (args[0] if mode == "taglia-dopo" else args[-1]):
                    with lock:
                        asked[0] += 1
                if mode == "servizio-tardo" and mtype in (2, 3):
                    delay = float(args[0])
                to_bus.put(m, delay)

    def from_bus():
        buf = b""
        count = 0
        while True:
            got = receive(bus, to_client, client)
            if got is None:
                return
            buf += got
            if not begun.is_set():
                # The bus's handshake lines, before the client's BEGIN.
                while b"\r\n" in buf:
                    line, buf = buf.split(b"\r\n", 1)
                    to_client.put(line + b"\r\n")
                continue
            while True:
                if mode == "taglia-dopo":
                    with lock:
                        cut_now = asked[0] >= int(args[1])
                else:
                    cut_now = mode == "taglia" and count + 1 == int(args[0])
                if cut_now and len(buf) >= 16:
                    # Half of the message, or of what has come of it.
                    to_client.put(buf[:min(len(buf) - 1, full_length(buf) // 2)])
                    time.sleep(0.05)
                    with open(listen_path + ".tagli", "a") as f:
                        f.write("%d\n" % (count + 1))
                    close_both()
                    return
                n = message_length(buf)
                if not n:
                    break
                m, buf = buf[:n], buf[n:]
                count += 1
                mtype, _, _, reply = header(m)
                delay = 0.0
                if mode == "risposte-tarde" and mtype in (2, 3):
                    with lock:
                        if reply in calls:
                            calls.discard(reply)
                            delay = float(args[1])
                if mode == "tutto-tardi":
                    start = args[1] if len(args) > 1 else "1"
                    with lock:
                        late = count >= int(start) if start.isdigit() else asked[0] > 0
                    if late:
                        delay = float(args[0])
                to_client.put(m, delay)

    threading.Thread(target=from_client, daemon=True).start()
    threading.Thread(target=from_bus, daemon=True).start()


if os.path.exists(listen_path):
    os.unlink(listen_path)
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(listen_path)
listener.listen(64)
open(listen_path + ".pronto", "w").close()
while True:
    c, _ = listener.accept()
    serve(c)
