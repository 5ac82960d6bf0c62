#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Buses that hang, for the end-to-end runs of the session bus's states, all
# served by this one process until it is ended:
#   bus_finti.py FOLDER ABSTRACT-NAME
# makes, in FOLDER,
#   muto        a unix socket that takes every connection and never answers
#   pieno       a unix socket whose queue of connections is full (it takes
#               none: a connection to it fails at once)
#   prima-riga  a unix socket that answers the first line of every client's
#               handshake (its authentication: OK) and then nothing
# and the abstract socket ABSTRACT-NAME that takes and never answers, a
# loopback tcp port that takes and never answers (its number in FOLDER/porta),
# and writes FOLDER/pronto once all listen.  Every connection taken is
# written to FOLDER/prese, a line each: the socket's name.
import os
import socket
import sys
import threading

folder, abstract = sys.argv[1], sys.argv[2]
kept = []
record = open(os.path.join(folder, "prese"), "a", buffering=1)
lock = threading.Lock()


def taken(name, connection):
    with lock:
        kept.append(connection)
        record.write(name + "\n")


def silent(name, listener):
    while True:
        c, _ = listener.accept()
        taken(name, c)


def first_line(listener):
    while True:
        c, _ = listener.accept()
        taken("prima-riga", c)
        got = b""
        while b"\r\n" not in got:
            part = c.recv(256)
            if not part:
                break
            got += part
        c.sendall(b"OK 0123456789abcdef0123456789abcdef\r\n")


def unix(path):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.bind(path)
    return s


listeners = []
s = unix(os.path.join(folder, "muto"))
s.listen(64)
listeners.append(("muto", s, silent))
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind("\0" + abstract)
s.listen(64)
listeners.append(("astratto", s, silent))
s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
s.bind(("127.0.0.1", 0))
s.listen(64)
listeners.append(("tcp", s, silent))
with open(os.path.join(folder, "porta"), "w") as f:
    f.write(str(s.getsockname()[1]))
s = unix(os.path.join(folder, "prima-riga"))
s.listen(64)
listeners.append(("prima-riga", s, None))

# The full queue: room for one connection, taken by two that are never accepted.
full = unix(os.path.join(folder, "pieno"))
full.listen(0)
for _ in range(2):
    f = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    f.setblocking(False)
    try:
        f.connect(os.path.join(folder, "pieno"))
    except BlockingIOError:
        pass
    kept.append(f)

for name, listener, serve in listeners:
    if serve is silent:
        threading.Thread(target=silent, args=(name, listener), daemon=True).start()
    else:
        threading.Thread(target=first_line, args=(listener,), daemon=True).start()
open(os.path.join(folder, "pronto"), "w").close()
threading.Event().wait()
