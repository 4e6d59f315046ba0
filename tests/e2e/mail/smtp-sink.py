#!/usr/bin/env python3
"""A small SMTP server for tests: it listens on the loopback address, takes
every message it is offered and keeps it, so that a test can see exactly what
a mail transfer agent delivered.

    smtp-sink.py FOLDER [SECONDS]

Prints the port it listens on, alone on a line, then serves one connection
at a time. The data of the n-th message (dot-stuffing undone, every byte as
it came, without the final ".") goes to FOLDER/n.eml, its envelope (the
MAIL FROM and RCPT TO addresses, one a line) to FOLDER/n.envelope; each file
is written under a hidden name first and then renamed, so a file that is
there is whole. Ends by itself after SECONDS (default 120) or when killed.
"""
import os
import socket
import sys
import time


def save(folder, number, suffix, data):
    path = os.path.join(folder, "%d.%s" % (number, suffix))
    hidden = os.path.join(folder, ".%d.%s" % (number, suffix))
    with open(hidden, "wb") as file:
        file.write(data)
    os.rename(hidden, path)


def read_data(reader):
    """The message lines up to the line with a single dot, unstuffed; None
    when the client went away."""
    lines = []
    while True:
        line = reader.readline()
        if not line:
            return None
        if line == b".\r\n":
            return b"".join(lines)
        lines.append(line[1:] if line.startswith(b".") else line)


def serve(connection, folder, count):
    """Holds one SMTP session; gives the number of messages kept so far."""
    reader = connection.makefile("rb")

    def reply(text):
        connection.sendall(text.encode("ascii") + b"\r\n")

    envelope = []
    reply("220 sink ESMTP ready")
    while True:
        line = reader.readline()
        if not line:
            return count
        verb = line[:4].upper()
        if verb == b"EHLO":
            reply("250-sink")
            reply("250 8BITMIME")
        elif verb == b"HELO":
            reply("250 sink")
        elif verb == b"MAIL":
            envelope = [line.rstrip(b"\r\n")]
            reply("250 sender ok")
        elif verb == b"RCPT":
            envelope.append(line.rstrip(b"\r\n"))
            reply("250 recipient ok")
        elif verb == b"DATA":
            reply("354 end with a line holding a single dot")
            data = read_data(reader)
            if data is None:
                return count
            count += 1
            save(folder, count, "envelope", b"\n".join(envelope) + b"\n")
            save(folder, count, "eml", data)
            envelope = []
            reply("250 kept as %d" % count)
        elif verb in (b"RSET", b"NOOP"):
            envelope = [] if verb == b"RSET" else envelope
            reply("250 ok")
        elif verb == b"QUIT":
            reply("221 bye")
            return count
        else:
            reply("502 not here")


def main():
    folder = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 120.0
    deadline = time.monotonic() + seconds
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    print(listener.getsockname()[1], flush=True)
    count = 0
    while True:
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            return
        listener.settimeout(remaining)
        try:
            connection, _ = listener.accept()
        except socket.timeout:
            return
        with connection:
            connection.settimeout(30)
            try:
                count = serve(connection, folder, count)
            except (OSError, socket.timeout):
                pass


if __name__ == "__main__":
    main()
