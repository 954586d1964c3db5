#!/usr/bin/env python3
"""What the devserver keeps under load (a test-free measurement, loopback only).

usage: bench/devserver/bounds.py [path/to/devserver]   (default build/bin/devserver)

1. Memory: resident size before, right after twelve 30 MB uploads, and 3 s later when idle.
2. Descriptors: with a limit of 256 descriptors, 400 connections are opened to the HTTP port and held
   for 3 s; prints the CPU time the server used meanwhile, then whether it answers a request once the
   connections are gone.
3. Slow clients: 100 half-sent HTTP requests and 100 game links that never log in; after 31 s, how many
   of each the server has closed.
"""
import socket
import sys
import time

import devserver_program as program
from devserver_program import cpu_seconds, rss_mb, status_line

BINARY = sys.argv[1] if len(sys.argv) > 1 else "build/bin/devserver"


def start():
    return program.start(BINARY, limit=256)


def request(port, raw, timeout=10):
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.sendall(raw)
        return status_line(s).decode(errors="replace")


def upload(port, size):
    body = (b"--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.bin\"\r\n\r\n" + b"x" * size
            + b"\r\n--B--\r\n")
    head = (b"POST /ClientApi/upload HTTP/1.1\r\nConnection: close\r\nContent-Type: multipart/form-data; boundary=B\r\n"
            b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n")
    return request(port, head + body)


def main():
    proc, port, game = start()
    try:
        time.sleep(0.5)
        before = rss_mb(proc.pid)
        for _ in range(12):
            upload(port, 30 * 1024 * 1024)
        after = rss_mb(proc.pid)
        time.sleep(3)
        idle = rss_mb(proc.pid)
        print(f"memory: {before:.0f} MB before, {after:.0f} MB after twelve 30 MB uploads, {idle:.0f} MB idle")

        held = []
        cpu0 = cpu_seconds(proc.pid)
        for _ in range(400):
            try:
                held.append(socket.create_connection(("127.0.0.1", port), timeout=2))
            except OSError:
                break
        time.sleep(3)
        cpu = cpu_seconds(proc.pid) - cpu0
        for s in held:
            s.close()
        time.sleep(1.5)
        try:
            status = request(port, b"GET /elsewhere HTTP/1.1\r\nConnection: close\r\n\r\n", timeout=5)
        except OSError as e:
            status = f"no answer ({e.__class__.__name__})"
        print(f"descriptors: {len(held)} connections held 3 s at a limit of 256: {cpu:.2f} s of CPU; "
              f"afterwards a request gets: {status}")

        half = []
        for _ in range(100):
            s = socket.create_connection(("127.0.0.1", port))
            s.sendall(b"POST /ClientApi/user_login HTTP/1.1\r\nContent-Length: 100\r\n\r\nab")
            half.append(s)
        silent = [socket.create_connection(("127.0.0.1", game)) for _ in range(100)]
        time.sleep(31)

        def closed(sockets):
            n = 0
            for s in sockets:
                s.setblocking(False)
                try:
                    n += s.recv(65536) == b""
                except BlockingIOError:
                    pass
                except OSError:
                    n += 1
                s.close()
            return n
        print(f"slow clients: after 31 s, {closed(half)} of 100 half-sent HTTP requests and "
              f"{closed(silent)} of 100 game links without a login are closed")
    finally:
        program.stop(proc)


if __name__ == "__main__":
    main()
