#!/usr/bin/env python3
"""Honest crowds beside attacks spread over many addresses, at descriptor limits from 64 to 20,000 (a test-free
measurement on the real program, loopback only).

usage: bench/devserver/crowds.py [path/to/devserver] [LIMIT ...] [ATTACK ...] [--own]
       (default build/bin/devserver, limits 64 256 1024 4096 20000, every attack, the honest users behind one
       address; --own puts each honest user on an address of his own, --both runs both)
       bench/devserver/crowds.py --delayed [path/to/devserver] [--before path/to/devserver] [LIMIT ...]
       (default limits 2048 20000)

Each row starts the program with its live world (no streams, no bots, short phases) at a descriptor limit, lets
the honest users settle, runs the attack for RAMP_SECONDS (8) and then beside them for HONEST_SECONDS (20):
  players    logged-in game links in a live room, reading what it is sent, a heartbeat every 8 s
  callers    kept-alive connections calling "user_info" every 2 s (a call found closed is sent again once on
             a new connection, as a pool does)
  downloads  a 512 KB object read at 256 kbit/s (32 KB/s), again and again
  newcomers  a call on a new connection every second
The attacks come from hundreds of addresses (127.1.x.y ...), each connection opened again once the server closes
it: silent (connections that never send), drip (request heads dripped a byte every 3 s), readers (a 2 MB object
read at 100 B/s through a 4 KB receive buffer), nologin (game links that never log in), honest (kept-alive
connections that call every 2 s and readers at 32 KB/s: attackers that look exactly like honest users).
It prints, per row: players kept of players, calls answered / refused 503 / reset or failed, downloads whole /
refused 503 / cut / reset, newcomers answered / refused 503 / reset, and the server's descriptors at the end.

--delayed: clients over a real network's round trip beside a server at its limit. The server runs with LIMIT
descriptors, filled by kept-alive connections that asked once and wait (400 per address, each opened again 0.2 s
after the server closes it); DELAYED_CLIENTS (16) clients then, for HONEST_SECONDS, connect, wait D ms (5, 20 and
50: a round trip) and send a GET of a small picture, one after another. Each row runs the devserver, the devserver
given by --before when given, and nginx (one worker, with the same room for connections: LIMIT less the
devserver's reserve) when installed, and prints the GETs answered 200, answered 503, and closed or reset without
an answer.
"""

import http.client
import json
import multiprocessing as mp
import os
import resource
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

import devserver_program as program
import reserve
from devserver_program import encipher, load, status_line
from reserve import (FrameSplitter, GameLink, KeptAlive, Silent, SlowReader, Dripper, ext_frame, game_login,
                     logins, store_object)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ARGS = [a for a in sys.argv[1:]]
DELAYED = "--delayed" in ARGS
if DELAYED:
    ARGS.remove("--delayed")
BEFORE = None
if "--before" in ARGS:
    at = ARGS.index("--before")
    BEFORE = ARGS[at + 1]
    del ARGS[at:at + 2]
BINARY = ARGS.pop(0) if ARGS and os.path.sep in ARGS[0] else os.path.join(ROOT, "build/bin/devserver")
RAMP_SECONDS = int(os.environ.get("RAMP_SECONDS", "8"))
HONEST_SECONDS = int(os.environ.get("HONEST_SECONDS", "20"))
ANCHOR = "10001"


class NoLogin(Silent):
    """A game link that connects and never logs in."""


ATTACKS = {
    "silent": lambda http, game, paths: [(Silent, http, 1, 1, dict(reopen=0.0))],
    "drip": lambda http, game, paths: [(Dripper, http, 2, 2, {})],
    "readers": lambda http, game, paths: [(SlowReader, http, 1, 3, dict(path=paths["big"], rate=100, rcvbuf=4096))],
    "nologin": lambda http, game, paths: [(NoLogin, game, 1, 4, dict(reopen=0.0))],
    "honest": lambda http, game, paths: [(KeptAlive, http, 1, 5, dict(every=2.0)),
                                         (SlowReader, http, 1, 6, dict(path=paths["mid"], rate=32000))],
}


def outcome(status, error):
    """"ok", "503", "reset" or "failed"."""
    if status == 200:
        return "ok"
    if status == 503:
        return "503"
    return "reset" if error in (ConnectionResetError, BrokenPipeError) else "failed"


class Crowd:
    """The honest users: from one address, or each from his own."""

    def __init__(self, http, game, accounts, download, sizes, own):
        self.http, self.game, self.accounts, self.download_path = http, game, accounts, download
        self.players, self.callers, self.downloads = sizes
        self.own = own
        self.stop = threading.Event()
        self.lock = threading.Lock()
        self.count = {k: {} for k in ("calls", "downloads", "newcomers")}
        self.joined = 0  # players logged in
        self.cut = 0     # players whose link the server closed
        self.body = encipher({"user_token": accounts[0][1]})
        self.n = 0

    def address(self):
        with self.lock:
            self.n += 1
            return f"127.9.{self.n // 250}.{self.n % 250 + 1}" if self.own else "127.9.0.1"

    def note(self, what, result):
        with self.lock:
            self.count[what][result] = self.count[what].get(result, 0) + 1

    def call(self, conn):
        """One call on `conn` (made when None; dropped first when the server has closed it, as a pool checks):
        (outcome, the connection to keep)."""
        if conn is not None and conn.sock is not None and select.select([conn.sock], [], [], 0)[0]:
            conn.close()  # the server closed it between calls (what it would read is its end)
            conn = None
        try:
            if conn is None:
                conn = http.client.HTTPConnection("127.0.0.1", self.http, timeout=20, source_address=(self.address(), 0))
            conn.request("POST", "/ClientApi/user_info", self.body, {"Content-Type": "application/x-www-form-urlencoded"})
            reply = conn.getresponse()
            data = reply.read()
            if reply.status == 503:
                conn.close()
                return "503", None
            return ("ok" if json.loads(data).get("code") == 200 else "failed"), conn
        except (ConnectionResetError, BrokenPipeError):
            return "reset", None
        except (OSError, ValueError, http.client.HTTPException):
            return "closed", None

    def caller(self):
        conn = None
        while not self.stop.is_set():
            kept = conn is not None
            result, conn = self.call(conn)
            if kept and result in ("closed", "reset"):  # closed between calls: once again, on a new connection
                result, conn = self.call(None)
            result = "failed" if result == "closed" else result
            self.note("calls", result)
            self.stop.wait(2)

    def newcomer(self):
        while not self.stop.is_set():
            result, conn = self.call(None)
            self.note("newcomers", "failed" if result == "closed" else result)
            if conn:
                conn.close()
            self.stop.wait(1)

    def downloader(self):
        while not self.stop.is_set():
            result = "failed"
            try:
                s = socket.create_connection(("127.0.0.1", self.http), 20, (self.address(), 0))
                s.sendall(f"GET {self.download_path} HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n".encode())
                got, want, head = 0, None, b""
                t0 = time.time()
                while True:
                    data = s.recv(32 * 1024 // 10)
                    if not data:
                        break
                    if want is None:
                        head += data
                        at = head.find(b"\r\n\r\n")
                        if at < 0:
                            continue
                        status = int(head.split(b" ", 2)[1])
                        if status != 200:
                            result = "503" if status == 503 else "failed"
                            break
                        want = int(head.lower().split(b"content-length:", 1)[1].split(b"\r\n", 1)[0])
                        got = len(head) - at - 4
                    else:
                        got += len(data)
                    # 32 KB/s (256 kbit/s)
                    time.sleep(max(0.0, got / (32 * 1024) - (time.time() - t0)))
                if want is not None:
                    result = "ok" if got >= want else "cut"
                s.close()
            except (ConnectionResetError, BrokenPipeError):
                result = "reset"
            except OSError:
                pass
            self.note("downloads", result)
            self.stop.wait(0.5)

    def player(self, account):
        uid, token = account
        s = None
        while s is None and not self.stop.is_set():  # a link refused is tried again, as the application does
            s = game_login(self.game, uid, token, self.address(), timeout=20)
            if s is None:
                self.stop.wait(1)
        if s is None:
            return
        with self.lock:
            self.joined += 1
        s.settimeout(0.5)
        try:
            s.sendall(ext_frame("playgame", [("user_id", "long", int(ANCHOR))]))
            beat = time.time()
            while not self.stop.is_set():
                if time.time() - beat > 8:
                    s.sendall(ext_frame("keepconnection"))
                    beat = time.time()
                try:
                    if not s.recv(65536):
                        break
                except socket.timeout:
                    continue
            else:
                s.close()
                return
        except OSError:
            pass
        with self.lock:
            self.cut += 1  # closed by the server
        s.close()

    def start(self):
        work = [threading.Thread(target=self.player, args=(a,), daemon=True) for a in self.accounts[1:1 + self.players]]
        work += [threading.Thread(target=self.caller, daemon=True) for _ in range(self.callers)]
        work += [threading.Thread(target=self.downloader, daemon=True) for _ in range(self.downloads)]
        work.append(threading.Thread(target=self.newcomer, daemon=True))
        for t in work:
            t.start()
        self.threads = work

    def finish(self):
        self.stop.set()
        for t in self.threads:
            t.join(30)

    def report(self):
        def line(what):
            c = self.count[what]
            return f"{what} " + " ".join(f"{k} {c[k]}" for k in ("ok", "503", "cut", "reset", "failed") if c.get(k))
        return (f"players logged in {self.joined}/{self.players}, cut {self.cut}; "
                + "; ".join(line(w) for w in ("calls", "downloads", "newcomers")))


def measure(limit, attack, own):
    # The honest crowd and the attack, scaled to the room.
    players, callers, downloads = max(2, min(40, limit // 10)), max(1, min(10, limit // 32)), max(1, min(8, limit // 64))
    count = limit  # attack connections, over as many addresses as fit in 127.x.y.z
    proc, http, game = program.start(BINARY, "--no-streams", "--bots", "0", "--short-phases", limit=limit,
                                     prefix="crowds-")
    try:
        accounts = logins(http, [f"137{i:08d}" for i in range(players + 1)])
        paths = {"honest": store_object(http, accounts[0][1], "h512.bin", 512 * 1024),
                 "big": store_object(http, accounts[0][1], "a2m.bin", 2 << 20),
                 "mid": store_object(http, accounts[0][1], "a1m.bin", 1 << 20)}
        crowd = Crowd(http, game, accounts, paths["honest"], (players, callers, downloads), own)
        crowd.start()
        time.sleep(2)
        procs = []
        kinds = ATTACKS[attack](http, game, paths)
        for kind, port, per, base, kwargs in kinds:
            # Hundreds of addresses (a thousand at most), each with as many connections as make the count, in
            # processes of at most 5,000 connections each (each process has descriptors of its own).
            per_kind = max(1, count // len(kinds))
            addresses = max(1, min(per_kind // per, 1000))
            per = max(per, -(-per_kind // addresses))
            chunk = max(1, 5000 // per)
            for first in range(0, addresses, chunk):
                p = mp.Process(target=reserve.run,
                               args=(kind, RAMP_SECONDS + HONEST_SECONDS, port, per, min(chunk, addresses - first), base),
                               kwargs=dict(kwargs, first=first))
                p.start()
                procs.append(p)
        time.sleep(RAMP_SECONDS + HONEST_SECONDS - 1)
        fds = len(os.listdir(f"/proc/{proc.pid}/fd"))
        time.sleep(1)
        crowd.finish()
        for p in procs:
            p.join()
        print(f"limit {limit}, {attack}, honest users {'on their own addresses' if own else 'behind one address'} "
              f"({load()}): {crowd.report()}; server {fds} descriptors", flush=True)
    finally:
        program.stop(proc)


# ---- clients a round trip after their connections ----------------------------------------------------

DELAYED_CLIENTS = int(os.environ.get("DELAYED_CLIENTS", "16"))
PICTURE = "/res/avatar/10002.png"


def reserve_of(limit):
    """The devserver's reserve of descriptors at a limit (a quarter of a lower one)."""
    return min(128, limit // 4)


class NginxServer:
    """nginx with one worker from a private prefix, serving the devserver's resource folder under /res/, with
    `limit` descriptors and the devserver's room for connections."""

    def __init__(self, limit):
        self.dir = tempfile.mkdtemp(prefix="crowds-nginx-")
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
        res = os.path.join(os.path.dirname(BINARY), "res")
        os.makedirs(os.path.join(self.dir, "temp"))
        conf = os.path.join(self.dir, "nginx.conf")
        with open(conf, "w") as f:
            f.write(f"worker_processes 1;\ndaemon off;\npid {self.dir}/nginx.pid;\nerror_log {self.dir}/error.log;\n"
                    f"worker_rlimit_nofile {limit};\nevents {{ worker_connections {limit - reserve_of(limit)}; }}\n"
                    f"http {{\n  include /etc/nginx/mime.types;\n  sendfile on;\n  access_log off;\n"
                    f"  client_body_temp_path {self.dir}/temp;\n  proxy_temp_path {self.dir}/temp;\n"
                    f"  fastcgi_temp_path {self.dir}/temp;\n  uwsgi_temp_path {self.dir}/temp;\n  scgi_temp_path {self.dir}/temp;\n"
                    f"  server {{\n    listen 127.0.0.1:{self.port} backlog=1024;\n    location /res/ {{ alias {res}/; }}\n  }}\n}}\n")

        def child():
            resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
        self.proc = subprocess.Popen([NGINX, "-p", self.dir, "-c", conf, "-e", os.path.join(self.dir, "error.log")],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=child)
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", self.port), 1).close()
                return
            except OSError:
                time.sleep(0.05)
        self.stop()
        raise SystemExit("nginx did not start")

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)
        shutil.rmtree(self.dir, ignore_errors=True)


NGINX = shutil.which("nginx") or ("/usr/sbin/nginx" if os.path.exists("/usr/sbin/nginx") else None)


def delayed_clients(port, delay, seconds):
    """GETs of the picture on new connections, each sent `delay` seconds after its connection: counts."""
    counts = {"200": 0, "503": 0, "closed": 0}
    lock = threading.Lock()
    stop = time.time() + seconds

    def client(n):
        k = 0
        while time.time() < stop:
            k += 1
            result = "closed"
            try:
                s = socket.create_connection(("127.0.0.1", port), 20, (f"127.8.{n}.{k % 250 + 1}", 0))
                time.sleep(delay)
                s.sendall(f"GET {PICTURE} HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n".encode())
                line = status_line(s).split()
                status = line[1] if len(line) > 1 and line[0].startswith(b"HTTP/") else b""
                result = status.decode() if status in (b"200", b"503") else "closed"
                s.close()
            except OSError:
                pass
            with lock:
                counts[result] += 1

    threads = [threading.Thread(target=client, args=(n,), daemon=True) for n in range(DELAYED_CLIENTS)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return counts


def measure_delayed(name, limit, start_server):
    """One server at `limit` held by idle kept-alive connections, and the delayed clients for each round trip."""
    server, port, stop = start_server(limit)
    try:
        idle = limit - reserve_of(limit)
        per = 400
        addresses = -(-idle // per)
        chunk = max(1, 5000 // per)
        seconds = RAMP_SECONDS + 3 * HONEST_SECONDS + 5
        procs = []
        for first in range(0, addresses, chunk):
            p = mp.Process(target=reserve.run, args=(KeptAlive, seconds, port, per, min(chunk, addresses - first), 7),
                           kwargs=dict(path=PICTURE, every=3600.0, first=first))
            p.start()
            procs.append(p)
        time.sleep(RAMP_SECONDS)
        for delay in (0.005, 0.020, 0.050):
            c = delayed_clients(port, delay, HONEST_SECONDS)
            print(f"limit {limit}, {name}, request {delay * 1000:.0f} ms after the connection ({load()}): "
                  f"{c['200']} answered 200, {c['503']} answered 503, {c['closed']} closed or reset without an answer",
                  flush=True)
        for p in procs:
            p.terminate()
            p.join()
    finally:
        stop(server)


def start_devserver(binary):
    def start(limit):
        proc, http, game = program.start(binary, "--no-streams", "--bots", "0", "--short-phases", limit=limit,
                                         prefix="crowds-delayed-")
        return proc, http, program.stop
    return start


def start_nginx(limit):
    server = NginxServer(limit)
    return server, server.port, NginxServer.stop


if __name__ == "__main__" and DELAYED:
    for limit in [int(a) for a in ARGS if a.isdigit()] or [2048, 20000]:
        measure_delayed("devserver", limit, start_devserver(BINARY))
        if BEFORE:
            measure_delayed("devserver before", limit, start_devserver(BEFORE))
        if NGINX:
            measure_delayed("nginx", limit, start_nginx)
elif __name__ == "__main__":
    limits = [int(a) for a in ARGS if a.isdigit()] or [64, 256, 1024, 4096, 20000]
    attacks = [a for a in ARGS if a in ATTACKS] or list(ATTACKS)
    owns = [True] if "--own" in ARGS else [False, True] if "--both" in ARGS else [False]
    for limit in limits:
        for attack in attacks:
            for own in owns:
                measure(limit, attack, own)
