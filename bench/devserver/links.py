#!/usr/bin/env python3
"""What honest clients meet on slow links and beside floods of idle connections (a test-free measurement,
loopback only; the slow download needs root for a network namespace of its own).

usage: bench/devserver/links.py [path/to/devserver] [download|upload|reserve|gamelinks ...] [--runs N]
       (default build/bin/devserver, all, 5 runs)

download   In a network namespace made for it (removed after), a 2 MB object is fetched through its loopback
           shaped to 256 kbit/s (a tc htb class, its queue 1,000 and then 100 packets, one segment a packet):
           for each run, the seconds it took and the bytes that came before the end (whole or cut).
upload     On plain loopback, 1.2 MB uploads sent at 32 KB/s: the answer and the seconds; then one that stops
           half way: the answer it gets and how the connection ends (an orderly end, or a reset).
reserve    The devserver with a limit of 2,048 descriptors (soft and hard); 320 addresses hold 6 idle
           connections each (one the server closes is opened again), while an honest address keeps 10
           connections alive and calls on each in turn for 30 s: its calls answered, and those that failed
           because the server had closed the connection (no answer).
gamelinks  The same limit; 10,500 game links from 40 addresses that never log in (one the server closes is
           opened again) beside the honest address's 10 kept-alive connections calling for 30 s, and a new
           connection's call every 100 ms: answered, failed, and the slowest.

Beside each figure it prints the machine's load average: times depend on it, counts do not.
"""
import os
import resource
import selectors
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import input as bench  # noqa: E402  (the devserver's start, calls and uploads)

ARGS = sys.argv[1:]
RUNS = 5
if "--runs" in ARGS:
    at = ARGS.index("--runs")
    RUNS = int(ARGS[at + 1])
    del ARGS[at:at + 2]
BINARY = ARGS.pop(0) if ARGS and os.path.sep in ARGS[0] else bench.BINARY
WHAT = ARGS or ["download", "upload", "reserve", "gamelinks"]
MB = 1024 * 1024
FILES = resource.getrlimit(resource.RLIMIT_NOFILE)


def sh(*command):
    subprocess.run(command, check=True)


def start(*extra, limit=None):
    """The devserver without its live world: the process, its HTTP port and its game port; with `limit`
    descriptors (soft and hard: the program raises its soft limit to the hard one)."""
    bench.BINARY = BINARY
    return bench.start(*extra, limit=limit)


def fetch(port, path):
    """A GET read to its end: the seconds, the body bytes, the length announced."""
    t0 = time.time()
    with socket.create_connection(("127.0.0.1", port), timeout=120) as s:
        s.sendall(f"GET {path} HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n".encode())
        got = b""
        try:
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                got += chunk
        except OSError:
            pass
    head, _, body = got.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n"):
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":")[1])
    return time.time() - t0, len(body), length


def download_inside():
    """Runs in the namespace: loopback up and shaped, the object stored, then fetched RUNS times a queue."""
    sh("ip", "link", "set", "lo", "up", "mtu", "1500")
    sh("ip", "link", "set", "lo", "gso_max_segs", "1")
    proc, port, _ = start("--state", tempfile.mkdtemp(prefix="devserver-links-"))
    try:
        token = bench.login(port, "13712345678")
        uid = bench.api(port, "user_info", {"user_token": token})["value"]["member_id"]
        if bench.upload(port, token, "clip.mp4", 2 * MB) != 200:
            raise SystemExit("download: the upload was refused")
        for queue in (1000, 100):
            sh("tc", "qdisc", "add", "dev", "lo", "root", "handle", "1:", "htb", "default", "10")
            sh("tc", "class", "add", "dev", "lo", "parent", "1:", "classid", "1:10", "htb", "rate", "256kbit")
            sh("tc", "qdisc", "add", "dev", "lo", "parent", "1:10", "handle", "10:", "pfifo", "limit", str(queue))
            for run in range(RUNS):
                seconds, body, length = fetch(port, f"/res/u/{uid}/clip.mp4")
                state = "whole" if body == length else "CUT"
                print(f"download: 2 MB at 256 kbit/s, queue {queue}, run {run + 1}: {seconds:.1f} s, "
                      f"{body / MB:.2f} of {length / MB:.2f} MB, {state} ({bench.load()})", flush=True)
            sh("tc", "qdisc", "del", "dev", "lo", "root")
    finally:
        bench.stop(proc)


def download():
    if os.geteuid() != 0:
        print("download: needs root (a network namespace of its own); skipped")
        return
    name = f"devserver-links-{os.getpid()}"
    sh("ip", "netns", "add", name)
    try:
        subprocess.run(["ip", "netns", "exec", name, sys.executable, os.path.abspath(__file__), BINARY,
                        "download-inside", "--runs", str(RUNS)], check=True)
    finally:
        sh("ip", "netns", "del", name)


def paced_upload(port, upload_token, size, rate, stop_at=None):
    """An upload sent at `rate` bytes a second (stopping after `stop_at` bytes when given): the status
    answered, the seconds, and how the connection ended ("end" or the error)."""
    request = bench.upload_request(upload_token, "slow.bin", os.urandom(size))
    t0 = time.time()
    s = socket.create_connection(("127.0.0.1", port), timeout=120)
    sent, answer, end = 0, b"", ""
    limit = len(request) if stop_at is None else stop_at
    s.setblocking(False)
    while not end:
        due = int((time.time() - t0) * rate)
        if sent < min(due, limit):
            try:
                sent += s.send(request[sent:min(due, limit)])
            except BlockingIOError:
                pass
            except OSError as e:
                end = e.strerror
        try:
            chunk = s.recv(65536)
            if chunk:
                answer += chunk
            else:
                end = "end"
        except BlockingIOError:
            time.sleep(0.01)
        except OSError as e:
            end = e.strerror
        if stop_at is not None and sent >= limit and b"\r\n\r\n" in answer and not end:
            # Told while it still had more to send: it sends some more, then reads to the end.
            try:
                s.send(request[sent:sent + 64 * 1024])
            except OSError as e:
                end = e.strerror
            stop_at = None
    s.close()
    status = answer.split(b"\r\n", 1)[0].decode(errors="replace")
    close = b"Connection: close" in answer
    return status, time.time() - t0, end, close


def upload():
    proc, port, _ = start()
    try:
        token = bench.login(port, "13712345678")
        for run in range(RUNS):
            up = bench.api(port, "qiniu_token", {"user_token": token})["value"]["qiniu_token"]
            status, seconds, end, _ = paced_upload(port, up, 1200 * 1024, 32 * 1024)
            print(f"upload: 1.2 MB at 32 KB/s, run {run + 1}: '{status}' after {seconds:.1f} s, then {end} "
                  f"({bench.load()})", flush=True)
        up = bench.api(port, "qiniu_token", {"user_token": token})["value"]["qiniu_token"]
        status, seconds, end, close = paced_upload(port, up, 1200 * 1024, 32 * 1024, stop_at=600 * 1024)
        print(f"upload: stops after 600 KB: '{status}'{' with Connection: close' if close else ''} after "
              f"{seconds:.1f} s, then {end} ({bench.load()})", flush=True)
    finally:
        bench.stop(proc)


class Flood:
    """Connections kept open at `count` from `addresses`, sending nothing; one the server closes is opened
    again at the next tick."""

    def __init__(self, port, count, addresses):
        self.port, self.addresses = port, addresses
        self.socks = [None] * count
        self.closed_by_server = 0
        self.failed = 0
        self.selector = selectors.DefaultSelector()

    def tick(self):
        for i, s in enumerate(self.socks):
            if s is None:
                s = socket.socket()
                s.setblocking(False)
                try:
                    s.bind((self.addresses[i % len(self.addresses)], 0))
                    s.connect_ex(("127.0.0.1", self.port))
                    self.selector.register(s, selectors.EVENT_READ, i)
                    self.socks[i] = s
                except OSError:
                    self.failed += 1
                    s.close()
        for key, _ in self.selector.select(0):
            s = key.fileobj
            try:
                if s.recv(4096):
                    continue
            except BlockingIOError:
                continue
            except OSError:
                pass
            self.closed_by_server += 1
            self.selector.unregister(s)
            s.close()
            self.socks[key.data] = None

    def close(self):
        for s in self.socks:
            if s is not None:
                s.close()


def honest_calls(port, call, seconds, flood, new_every=None):
    """The honest address's 10 kept-alive connections call one after another (and a new connection's call
    every `new_every` s): answered, failed on a connection the server had closed, and the slowest."""
    pool = [None] * 10
    answered = failed = 0
    fresh = {"answered": 0, "failed": 0, "slowest": 0.0}
    next_fresh = time.time()
    t0 = time.time()
    i = 0
    while time.time() - t0 < seconds:
        flood.tick()
        if pool[i] is None:
            pool[i] = socket.create_connection(("127.0.0.1", port), timeout=10)
        s = pool[i]
        try:
            s.sendall(b"POST /ClientApi/user_info HTTP/1.1\r\nHost: a\r\nContent-Type: application/x-www-form-"
                      b"urlencoded\r\nContent-Length: " + str(len(call)).encode() + b"\r\n\r\n" + call)
            got = b""
            while b"\r\n\r\n" not in got or len(got.partition(b"\r\n\r\n")[2]) < int(
                    got.lower().split(b"content-length:")[1].split(b"\r\n")[0]):
                chunk = s.recv(65536)
                if not chunk:
                    raise ConnectionError("closed")
                got += chunk
            answered += 1
        except (OSError, IndexError, ValueError):
            failed += 1
            s.close()
            pool[i] = None
        i = (i + 1) % len(pool)
        if new_every and time.time() >= next_fresh:
            next_fresh += new_every
            took = bench.raw_call(port, call)
            if took is None:
                fresh["failed"] += 1
            else:
                fresh["answered"] += 1
                fresh["slowest"] = max(fresh["slowest"], took)
        time.sleep(0.05)
    for s in pool:
        if s is not None:
            s.close()
    return answered, failed, fresh


def flooded(count, addresses, game_port, new_every=None):
    """The devserver with a limit of 2,048 descriptors, `count` idle connections from `addresses` to its HTTP
    port (or its game port), and the honest address's calls for 30 s: the honest figures and the flood's."""
    resource.setrlimit(resource.RLIMIT_NOFILE, (FILES[1], FILES[1]))
    proc, port, game = start(limit=2048)
    try:
        token = bench.login(port, "13712345678")
        call = bench.encipher({"user_token": token}).encode()
        flood = Flood(game if game_port else port, count, addresses)
        for _ in range(50):
            flood.tick()
            time.sleep(0.02)
        figures = honest_calls(port, call, 30, flood, new_every)
        flood.close()
        return figures, flood
    finally:
        bench.stop(proc)


def reserve():
    (answered, failed, _), flood = flooded(320 * 6, [f"127.1.{a // 250}.{a % 250 + 1}" for a in range(320)], False)
    print(f"reserve: 320 addresses x 6 idle connections, limit 2048 ({bench.load()}): the honest address's "
          f"kept-alive calls {answered} answered, {failed} failed; the server closed {flood.closed_by_server} "
          f"of the idle ones", flush=True)


def gamelinks():
    (answered, failed, fresh), flood = flooded(10500, [f"127.2.0.{a + 1}" for a in range(40)], True, new_every=0.1)
    print(f"gamelinks: 10,500 game links from 40 addresses that never log in, limit 2048 ({bench.load()}): "
          f"kept-alive calls {answered} answered, {failed} failed; new connections' calls "
          f"{fresh['answered']} answered, {fresh['failed']} failed, the slowest {fresh['slowest']:.2f} s; "
          f"the server closed {flood.closed_by_server} links", flush=True)


if __name__ == "__main__":
    if WHAT == ["download-inside"]:
        download_inside()
    else:
        for what in WHAT:
            globals()[what]()
