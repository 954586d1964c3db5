#!/usr/bin/env python3
"""What honest clients meet while an attacker holds every descriptor with connections that look busy (a test-free
measurement on the real program, loopback only).

usage: bench/devserver/reserve.py [path/to/devserver] [ROW ...]   (default build/bin/devserver, every row)

Each row starts the program with its live world (no streams, no bots, short phases) at a descriptor limit
(prlimit), lets an attack fill its descriptors for RAMP_SECONDS (15), then runs beside it for HONEST_SECONDS (40)
an honest client from 127.0.0.1: a kept-alive pool of 4 connections calling "user_info" every 0.5 s (a call found
closed is sent again once, as a pool does), a call on a new connection every 2 s, a 300 KB download every 5 s (and
a 200 KB upload every 5 s where the row says so), a game link staking in every betting window, and a second
account logging into the game every 6 s. It prints, per row, each of them answered / tried with the p50 and the
slowest, the betting windows and stakes seen, the server's processor time and its descriptors at the end.

drip        limit 2,048: 40 addresses x 49 request heads dripped a byte every 3 s, opened again after each end
readers     limit 2,048: 19 addresses x 52 readers of a 2 MB object through a 4 KB receive buffer at 3 KB/s
readers8k   limit 2,048: 50 addresses x 20 readers of a 1 MB object at 8 KB/s (honest uploads too)
gamelinks   limit 2,048: 1,940 made-up accounts (20 addresses) with a game link logged in, heartbeat every 8 s
uploads     limit 2,048: 20 addresses x 96 upload bodies at 1,100 B/s (honest uploads too)
kept        limit 2,048: 4 addresses x 490 kept-alive connections used every 8 s
kept1024    limit 1,024: 5 addresses x 180 kept-alive connections asking for a small object every 10 s
silent8k    limit 8,192: 8,200 connections that never send, each opened again at once when closed
kept20k     limit 20,000: 40 addresses x 497 kept-alive connections used every 12 s
nat         limit 2,048: one address with 120 kept-alive connections used every 2 s (many users behind a NAT)
            beside 10 addresses x 180 used every 8 s; the NAT's connections the server closed
slowhonest  limit 2,048: a slow honest reader (300 KB at 4 KB/s, from its own address) beside the drip attack
chat        no limit: 100 members chat in one room; R1 reads 1 KB every 20 ms through a 4 KB receive buffer
            (slower than the chat); 300 members from 20 other addresses join and never read: when R1 is dropped,
            and how many of the 300

Attackers run in processes of their own (their soft descriptor limit raised to the hard one). Beside each row
it prints the machine's load average: times depend on it, counts do not.
"""


import http.client
import json
import multiprocessing as mp
import os
import random
import re
import resource
import selectors
import socket
import struct
import sys
import threading
import time
import zlib

import devserver_program as program
from devserver_program import cpu_seconds, encipher, encipher_many, load, ms_summary

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ARGS = sys.argv[1:]
BINARY = ARGS.pop(0) if ARGS and os.path.sep in ARGS[0] else os.path.join(ROOT, "build/bin/devserver")
HONEST_SECONDS = int(os.environ.get("HONEST_SECONDS", "40"))
RAMP_SECONDS = int(os.environ.get("RAMP_SECONDS", "15"))


def start(limit=None, extra=()):
    """The devserver with its live world (no streams, no bots, short phases): proc, http port, game port."""
    return program.start(BINARY, "--no-streams", "--bots", "0", "--short-phases", *extra, limit=limit,
                         prefix="reserve-attack-")


def stop(proc):
    program.stop(proc)


def api(port, method, params, timeout=30):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    c.request("POST", "/ClientApi/" + method, encipher(params), {"Content-Type": "application/x-www-form-urlencoded"})
    return json.loads(c.getresponse().read())


def logins(port, phones):
    """Tokens and user ids for phone logins (made as needed), over one kept-alive connection."""
    bodies = encipher_many([{"type": 4, "mobilephone": p, "sms_code": "123456"} for p in phones])
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    out = []
    for body in bodies:
        c.request("POST", "/ClientApi/user_login", body, {"Content-Type": "application/x-www-form-urlencoded"})
        v = json.loads(c.getresponse().read())["value"]
        out.append((str(v.get("member_id") or v.get("user_id") or v.get("id")), v["token"]))
    return out


def upload_request(upload_token, key, data):
    fields = b""
    for name, value in (("token", upload_token), ("key", key)):
        fields += f"--B\r\nContent-Disposition: form-data; name=\"{name}\"\r\n\r\n{value}\r\n".encode()
    body = (fields + b"--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.bin\"\r\n\r\n"
            + data + b"\r\n--B--\r\n")
    return (b"POST /upload HTTP/1.1\r\nConnection: close\r\nContent-Type: multipart/form-data; boundary=B\r\n"
            b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)


def raw_exchange(port, raw, timeout=20, source=None):
    """Sends raw bytes on a new connection, reads to the end: (status, body) or (0, error)."""
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout, (source, 0) if source else None)
        s.sendall(raw)
        got = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            got += chunk
            head, sep, body = got.partition(b"\r\n\r\n")
            if sep:
                m = re.search(rb"(?i)content-length: *(\d+)", head)
                if m and len(body) >= int(m.group(1)):
                    break
        s.close()
        head, _, body = got.partition(b"\r\n\r\n")
        line = head.split(b"\r\n", 1)[0].split()
        return (int(line[1]) if len(line) > 1 else 0), body
    except OSError as e:
        return 0, str(e).encode()


def store_object(port, token, key, size):
    upload_token = api(port, "qiniu_token", {"user_token": token})["value"]["qiniu_token"]
    status, body = raw_exchange(port, upload_request(upload_token, key, os.urandom(size)), timeout=120)
    if status != 200:
        raise SystemExit(f"upload {key}: {status} {body[:200]}")
    return "/res/" + json.loads(body)["key"]


# ---- the game protocol ----------------------------------------------------------------------------

def sfs_value(kind, value):
    if kind == "byte":
        return b"\x02" + struct.pack(">b", value)
    if kind == "short":
        return b"\x03" + struct.pack(">h", value)
    if kind == "int":
        return b"\x04" + struct.pack(">i", value)
    if kind == "long":
        return b"\x05" + struct.pack(">q", value)
    if kind == "text":
        data = value.encode()
        return b"\x08" + struct.pack(">H", len(data)) + data
    return value  # an encoded object


def sfs_object(entries):
    out = b"\x12" + struct.pack(">H", len(entries))
    for key, kind, value in entries:
        out += struct.pack(">H", len(key)) + key.encode() + sfs_value(kind, value)
    return out


def sfs_frame(controller, action, params):
    payload = sfs_object([("c", "byte", controller), ("a", "short", action), ("p", "object", sfs_object(params))])
    return b"\x80" + struct.pack(">H", len(payload)) + payload


def ext_frame(command, params=(), room=-1):
    return sfs_frame(1, 13, [("c", "text", command), ("r", "int", room), ("p", "object", sfs_object(list(params)))])


def handshake_frame():
    return sfs_frame(0, 0, [("api", "text", "1.7.0"), ("cl", "text", "attack")])


def login_frame(uid, token):
    return sfs_frame(0, 1, [("zn", "text", "Games"), ("un", "text", uid), ("pw", "text", ""),
                            ("p", "object", sfs_object([("user_token", "text", token)]))])


def public_message_frame(room_id, text):
    record = json.dumps({"chat_type": "1", "chat_msg": text}, ensure_ascii=False)
    return sfs_frame(0, 7, [("t", "byte", 0), ("r", "int", room_id), ("m", "text", record)])


class FrameSplitter:
    """Whole payloads (inflated) out of a byte stream."""

    def __init__(self):
        self.buf = b""

    def feed(self, data):
        self.buf += data
        out = []
        while len(self.buf) >= 3:
            flags = self.buf[0]
            if flags & 0x08:
                if len(self.buf) < 5:
                    break
                n, head = struct.unpack(">I", self.buf[1:5])[0], 5
            else:
                n, head = struct.unpack(">H", self.buf[1:3])[0], 3
            if len(self.buf) < head + n:
                break
            payload = self.buf[head:head + n]
            self.buf = self.buf[head + n:]
            if flags & 0x20:
                payload = zlib.decompress(payload)
            out.append(payload)
        return out


def game_login(port, uid, token, source=None, timeout=30):
    """A game link through the zone login (until "serverready"): the socket, or None."""
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout, (source, 0) if source else None)
        s.sendall(handshake_frame() + login_frame(uid, token))
        seen = b""
        while b"serverready" not in seen:
            chunk = s.recv(65536)
            if not chunk:
                s.close()
                return None
            seen = seen[-64:] + chunk
        return s
    except OSError:
        return None


def sfs_decode(data, at=0):
    """A typed value at `at`: (value, next)."""
    t = data[at]
    at += 1
    fixed = {1: ">?", 2: ">b", 3: ">h", 4: ">i", 5: ">q", 6: ">f", 7: ">d"}
    if t == 0:
        return None, at
    if t in fixed:
        size = struct.calcsize(fixed[t])
        return struct.unpack(fixed[t], data[at:at + size])[0], at + size
    if t == 8:
        n = struct.unpack(">H", data[at:at + 2])[0]
        return data[at + 2:at + 2 + n].decode(errors="replace"), at + 2 + n
    if t == 9:
        n = struct.unpack(">H", data[at:at + 2])[0]
        return [bool(b) for b in data[at + 2:at + 2 + n]], at + 2 + n
    if t == 10:
        n = struct.unpack(">I", data[at:at + 4])[0]
        return data[at + 4:at + 4 + n], at + 4 + n
    if t in (11, 12, 13, 14, 15):
        fmt = {11: "h", 12: "i", 13: "q", 14: "f", 15: "d"}[t]
        n = struct.unpack(">H", data[at:at + 2])[0]
        size = struct.calcsize(fmt)
        return list(struct.unpack(">" + fmt * n, data[at + 2:at + 2 + n * size])), at + 2 + n * size
    if t == 16:
        n = struct.unpack(">H", data[at:at + 2])[0]
        at += 2
        out = []
        for _ in range(n):
            m = struct.unpack(">H", data[at:at + 2])[0]
            out.append(data[at + 2:at + 2 + m].decode(errors="replace"))
            at += 2 + m
        return out, at
    if t == 17:
        n = struct.unpack(">H", data[at:at + 2])[0]
        at += 2
        out = []
        for _ in range(n):
            v, at = sfs_decode(data, at)
            out.append(v)
        return out, at
    if t == 18:
        n = struct.unpack(">H", data[at:at + 2])[0]
        at += 2
        out = {}
        for _ in range(n):
            k = struct.unpack(">H", data[at:at + 2])[0]
            key = data[at + 2:at + 2 + k].decode()
            v, at = sfs_decode(data, at + 2 + k)
            out[key] = v
        return out, at
    raise ValueError(f"type {t}")


def join_room_frame(name):
    return sfs_frame(0, 4, [("n", "text", name)])


TICK = 0.1


class Conn:
    """One attacker connection: opened from `source`, reopened `reopen` seconds after it ends."""

    def __init__(self, loop, source, port, reopen=0.2, rcvbuf=0):
        self.loop = loop
        self.source = source
        self.port = port
        self.reopen = reopen
        self.rcvbuf = rcvbuf
        self.sock = None
        self.connected = False
        self.due = 0.0  # when to open again
        self.out = b""

    def open(self):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setblocking(False)
        if self.rcvbuf:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, self.rcvbuf)
        try:
            s.bind((self.source, 0))
            s.connect_ex(("127.0.0.1", self.port))
        except OSError:
            s.close()
            self.due = time.time() + 1
            return
        self.sock = s
        self.connected = False
        self.loop.sel.register(s, selectors.EVENT_WRITE, self)
        self.loop.opened += 1

    def closed(self):
        if self.sock:
            try:
                self.loop.sel.unregister(self.sock)
            except (KeyError, ValueError):
                pass
            self.sock.close()
            self.sock = None
            self.loop.ended += 1
        self.due = time.time() + self.reopen
        self.out = b""

    def event(self, mask):
        if not self.connected:
            err = self.sock.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR)
            if err:
                self.closed()
                return
            self.connected = True
            self.loop.sel.modify(self.sock, selectors.EVENT_READ, self)
            self.on_connect()
            return
        if mask & selectors.EVENT_WRITE:
            self.flush()
        if self.sock and mask & selectors.EVENT_READ:
            self.on_readable()

    def send(self, data):
        self.out += data
        self.flush()

    def flush(self):
        if not self.sock:
            return
        try:
            while self.out:
                n = self.sock.send(self.out)
                self.out = self.out[n:]
        except BlockingIOError:
            pass
        except OSError:
            self.closed()
            return
        self.loop.sel.modify(self.sock, selectors.EVENT_READ | (selectors.EVENT_WRITE if self.out else 0), self)

    def read(self, n=65536):
        """Reads up to n bytes; None at the end (connection closed and handled)."""
        try:
            data = self.sock.recv(n)
        except BlockingIOError:
            return b""
        except OSError:
            self.closed()
            return None
        if not data:
            self.closed()
            return None
        return data

    def on_connect(self):
        pass

    def on_readable(self):
        if self.read() is None:
            return

    def tick(self, now):
        pass


class Loop:
    def __init__(self):
        self.sel = selectors.DefaultSelector()
        self.conns = []
        self.opened = 0
        self.ended = 0

    def run(self, seconds, ramp=200):
        """Opens `ramp` connections per tick until all are open, then keeps them for `seconds`."""
        end = time.time() + seconds
        opened = 0
        last = 0
        while time.time() < end:
            now = time.time()
            for c in self.conns[opened:opened + ramp]:
                c.open()
            opened = min(len(self.conns), opened + ramp)
            for key, mask in self.sel.select(timeout=TICK / 2):
                key.data.event(mask)
            if now - last >= TICK:
                last = now
                for c in self.conns[:opened]:
                    if c.sock is None:
                        if c.due and now >= c.due:
                            c.due = 0
                            c.open()
                    elif c.connected:
                        c.tick(now)


def raise_limit():
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


# ---- the behaviours --------------------------------------------------------------------------------

class Dripper(Conn):
    """A request head dripped a byte every `every` seconds; reopened after its 408."""

    every = 3.0

    def on_connect(self):
        self.next = time.time() + self.every
        self.send(b"GET /res/x HTTP/1.1\r\nHost: a\r\nX-Drip: ")

    def tick(self, now):
        if now >= self.next:
            self.next = now + self.every
            self.send(b"a")


class SlowReader(Conn):
    """Fetches `path` again and again, reading `rate` bytes a second (kept alive)."""

    def __init__(self, *args, path="", rate=3000, **kwargs):
        super().__init__(*args, **kwargs)
        self.path = path
        self.rate = rate
        self.got = 0
        self.want = None
        self.head = b""

    def on_connect(self):
        self.ask()

    def ask(self):
        self.head = b""
        self.got = 0
        self.want = None
        self.send(f"GET {self.path} HTTP/1.1\r\nHost: a\r\n\r\n".encode())

    def on_readable(self):
        pass  # read by the tick, at the rate

    def tick(self, now):
        data = self.read(max(1, int(self.rate * TICK)))
        if not data:
            return
        if self.want is None:
            self.head += data
            at = self.head.find(b"\r\n\r\n")
            if at < 0:
                return
            m = re.search(rb"(?i)content-length: *(\d+)", self.head[:at])
            self.want = int(m.group(1)) if m else 0
            self.got = len(self.head) - at - 4
        else:
            self.got += len(data)
        if self.got >= self.want:
            self.ask()


class SlowUpload(Conn):
    """An upload body announced whole and sent at `rate` bytes a second."""

    def __init__(self, *args, rate=1100, length=1 << 20, **kwargs):
        super().__init__(*args, **kwargs)
        self.rate = rate
        self.length = length

    def on_connect(self):
        self.left = self.length
        self.send(b"POST /upload HTTP/1.1\r\nHost: a\r\nContent-Type: multipart/form-data; boundary=B\r\n"
                  b"Content-Length: " + str(self.length).encode() + b"\r\n\r\n")

    def tick(self, now):
        n = min(self.left, int(self.rate * TICK))
        if n > 0:
            self.left -= n
            self.send(b"x" * n)


class KeptAlive(Conn):
    """A kept-alive connection asking for `path` every `every` seconds (its answers read)."""

    def __init__(self, *args, path="/res/x", every=8.0, **kwargs):
        super().__init__(*args, **kwargs)
        self.path = path
        self.every = every

    def on_connect(self):
        self.next = time.time() + self.every * (0.1 + 0.9 * (hash(self) % 1000) / 1000)
        self.send(f"GET {self.path} HTTP/1.1\r\nHost: a\r\n\r\n".encode())

    def tick(self, now):
        if now >= self.next:
            self.next = now + self.every
            self.send(f"GET {self.path} HTTP/1.1\r\nHost: a\r\n\r\n".encode())


class Silent(Conn):
    """Connects and never sends."""


class GameLink(Conn):
    """A game link logged in as an account, heartbeat every `every` seconds."""

    def __init__(self, *args, account=None, every=8.0, **kwargs):
        super().__init__(*args, **kwargs)
        self.account = account
        self.every = every

    def on_connect(self):
        self.next = time.time() + self.every
        self.send(handshake_frame() + login_frame(*self.account))

    def tick(self, now):
        if now >= self.next:
            self.next = now + self.every
            self.send(ext_frame("keepconnection"))


def addresses(count, base=1, first=0):
    return [f"127.{base}.{(i // 250) + 1}.{i % 250 + 1}" for i in range(first, first + count)]


def run(kind, seconds, port, per_address, address_count, base=1, first=0, **kwargs):
    raise_limit()
    loop = Loop()
    accounts = kwargs.pop("accounts", None)
    n = 0
    for a in addresses(address_count, base, first):
        for i in range(per_address):
            extra = dict(kwargs)
            if accounts is not None:
                extra["account"] = accounts[n]
            n += 1
            loop.conns.append(kind(loop, a, port, **extra))
    loop.run(seconds)
    print(f"  [flood {kind.__name__}: {len(loop.conns)} connections, opened {loop.opened}, ended {loop.ended}]",
          flush=True)


class Honest:
    def __init__(self, http_port, game_port, accounts, download_path, anchor="10001", uploads=False):
        self.http = http_port
        self.game = game_port
        self.accounts = accounts  # [(uid, token)] : [0] stakes, [1] logs in every 6 s, [2] calls
        self.download_path = download_path
        self.anchor = anchor
        self.uploads = uploads
        self.stop = threading.Event()
        self.lock = threading.Lock()
        self.r = {k: [0, 0] for k in ("pool", "newconn", "download", "upload", "login")}
        self.times = {k: [] for k in self.r}
        self.windows = 0
        self.stakes = 0
        self.stake_links = 0
        self.body = encipher({"user_token": accounts[2][1]})

    def note(self, what, ok, seconds):
        with self.lock:
            self.r[what][1] += 1
            if ok:
                self.r[what][0] += 1
                self.times[what].append(seconds)

    def pool(self):
        conns = [None] * 4
        i = 0
        while not self.stop.is_set():
            k = i % 4
            i += 1
            t0 = time.time()
            ok = False
            for attempt in range(2):  # a pool sends again once on a connection found closed
                try:
                    if conns[k] is None:
                        conns[k] = http.client.HTTPConnection("127.0.0.1", self.http, timeout=20)
                    conns[k].request("POST", "/ClientApi/user_info", self.body,
                                     {"Content-Type": "application/x-www-form-urlencoded"})
                    ok = json.loads(conns[k].getresponse().read()).get("code") == 200
                    break
                except (OSError, ValueError, http.client.HTTPException):
                    conns[k] = None
            self.note("pool", ok, time.time() - t0)
            self.stop.wait(0.5)

    def newconn(self):
        while not self.stop.is_set():
            t0 = time.time()
            ok = False
            try:
                c = http.client.HTTPConnection("127.0.0.1", self.http, timeout=20)
                c.request("POST", "/ClientApi/user_info", self.body, {"Content-Type": "application/x-www-form-urlencoded"})
                ok = json.loads(c.getresponse().read()).get("code") == 200
                c.close()
            except (OSError, ValueError, http.client.HTTPException):
                pass
            self.note("newconn", ok, time.time() - t0)
            self.stop.wait(2)

    def download(self):
        while not self.stop.is_set():
            t0 = time.time()
            status, body = raw_exchange(self.http, f"GET {self.download_path} HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n".encode(), timeout=30)
            self.note("download", status == 200 and len(body) == 300 * 1024, time.time() - t0)
            self.stop.wait(5)

    def upload(self):
        n = 0
        while not self.stop.is_set():
            t0 = time.time()
            ok = False
            try:
                token = api(self.http, "qiniu_token", {"user_token": self.accounts[2][1]}, timeout=20)["value"]["qiniu_token"]
                status, _ = raw_exchange(self.http, upload_request(token, f"h{n % 4}.bin", os.urandom(200 * 1024)), timeout=30)
                ok = status == 200
            except (OSError, ValueError, KeyError, TypeError, http.client.HTTPException):
                pass
            n += 1
            self.note("upload", ok, time.time() - t0)
            self.stop.wait(5)

    def login(self):
        uid, token = self.accounts[1]
        while not self.stop.is_set():
            t0 = time.time()
            s = game_login(self.game, uid, token, timeout=20)
            self.note("login", s is not None, time.time() - t0)
            if s:
                s.close()
            self.stop.wait(6)

    def staker(self):
        uid, token = self.accounts[0]
        while not self.stop.is_set():
            s = game_login(self.game, uid, token, timeout=20)
            if not s:
                self.stop.wait(1)
                continue
            self.stake_links += 1
            splitter = FrameSplitter()
            s.settimeout(0.5)
            try:
                s.sendall(ext_frame("playgame", [("user_id", "long", int(self.anchor))]))
                last_beat = time.time()
                while not self.stop.is_set():
                    if time.time() - last_beat > 5:
                        s.sendall(ext_frame("keepconnection"))
                        last_beat = time.time()
                    try:
                        data = s.recv(65536)
                    except socket.timeout:
                        continue
                    if not data:
                        break
                    for payload in splitter.feed(data):
                        if b"startbet" in payload:
                            self.windows += 1
                            s.sendall(ext_frame("bet", [("user_bets", "text", "1#10")]))
                        if b"updatechips" in payload:
                            self.stakes += 1
            except OSError:
                pass
            s.close()

    def run(self, seconds):
        work = [self.pool, self.newconn, self.download, self.login, self.staker]
        if self.uploads:
            work.append(self.upload)
        threads = [threading.Thread(target=w, daemon=True) for w in work]
        for t in threads:
            t.start()
        time.sleep(seconds)
        self.stop.set()
        for t in threads:
            t.join(25)
        return self.report()

    def report(self):
        parts = []
        for k in ("pool", "newconn", "download", "upload", "login"):
            ok, tried = self.r[k]
            if tried:
                parts.append(f"{k} {ok}/{tried} ({ms_summary(self.times[k])})")
        parts.append(f"betting windows {self.windows}, stakes taken {self.stakes}, stake links {self.stake_links}")
        return "; ".join(parts)


def run_in_process(queue, *args, seconds=40, **kwargs):
    queue.put(Honest(*args, **kwargs).run(seconds))


def setup(port, objects=()):
    """Honest accounts and objects: (accounts, paths)."""
    accounts = logins(port, ["13700000001", "13700000002", "13700000003"])
    paths = {"honest": store_object(port, accounts[2][1], "h300.bin", 300 * 1024)}
    for name, size in objects:
        paths[name] = store_object(port, accounts[2][1], name, size)
    return accounts, paths


def attack_processes(attacks, seconds):
    procs = []
    for kind, port, per, count, base, kwargs in attacks:
        p = mp.Process(target=run, args=(kind, seconds, port, per, count, base), kwargs=kwargs)
        p.start()
        procs.append(p)
    return procs


def row(name, limit, make_attacks, objects=(), uploads=False, account_count=0):
    proc, http, game = start(limit=limit)
    try:
        accounts, paths = setup(http, objects=objects)
        made = []
        if account_count:
            for i in range(0, account_count, 500):
                made += logins(http, [f"136{j:08d}" for j in range(i, min(account_count, i + 500))])
        attacks = make_attacks(http, game, paths, made)
        procs = attack_processes(attacks, RAMP_SECONDS + HONEST_SECONDS + 5)
        time.sleep(RAMP_SECONDS)
        cpu0, t0 = cpu_seconds(proc.pid), time.time()
        q = mp.Queue()
        h = mp.Process(target=run_in_process, args=(q, http, game, accounts, paths["honest"]),
                       kwargs=dict(seconds=HONEST_SECONDS, uploads=uploads))
        h.start()
        result = q.get()
        h.join()
        busy = (cpu_seconds(proc.pid) - cpu0) / (time.time() - t0)
        fds = len(os.listdir(f"/proc/{proc.pid}/fd"))
        for p in procs:
            p.join()
        print(f"{name} (limit {limit}, {load()}): {result}; server {busy * 100:.0f}% of a core, {fds} descriptors",
              flush=True)
    finally:
        stop(proc)


ROWS = {
    # many users behind one address (40 users x 3 kept-alive connections used every 2 s) beside 10 addresses x
    # 180 kept-alive connections used every 8 s: the shared address's connections that the server closed
    "nat": lambda: row("NAT 1x120 every 2 s beside kept-alive 10x180", 2048, lambda http, game, paths, made: [
        (KeptAlive, http, 120, 1, 9, dict(every=2.0)),
        (KeptAlive, http, 180, 5, 1, dict(every=8.0)), (KeptAlive, http, 180, 5, 2, dict(every=8.0))]),
    # a slow honest reader (one address, 300 KB at 4 KB/s, again and again) beside 40 x 49 dripped heads
    "slowhonest": lambda: row("slow honest reader beside drip 40x49", 2048, lambda http, game, paths, made: [
        (SlowReader, http, 1, 1, 8, dict(path=paths["honest"], rate=4000)),
        (Dripper, http, 49, 20, 1, {}), (Dripper, http, 49, 20, 2, {})]),
    # 40 addresses x 49 request heads dripped a byte every 3 s, reopened after each 408
    "drip": lambda: row("drip 40x49", 2048, lambda http, game, paths, made: [
        (Dripper, http, 49, 20, 1, {}), (Dripper, http, 49, 20, 2, {})]),
    # 980 readers of a 2 MB object through a 4 KB receive buffer, ~3 KB/s each, 19 addresses
    "readers": lambda: row("readers 19x52 2MB@3KB/s", 2048, lambda http, game, paths, made: [
        (SlowReader, http, 52, 10, 1, dict(path=paths["big"], rate=3000, rcvbuf=4096)),
        (SlowReader, http, 52, 9, 2, dict(path=paths["big"], rate=3000, rcvbuf=4096))],
        objects=[("big", 2 << 20)]),
    # 1,000 readers of a 1 MB object at 8 KB/s each from 50 addresses
    "readers8k": lambda: row("readers 50x20 1MB@8KB/s", 2048, lambda http, game, paths, made: [
        (SlowReader, http, 20, 25, 1, dict(path=paths["mid"], rate=8000)),
        (SlowReader, http, 20, 25, 2, dict(path=paths["mid"], rate=8000))],
        objects=[("mid", 1 << 20)], uploads=True),
    # 1,940 made-up accounts with a game link logged in, heartbeat every 8 s, 20 addresses
    "gamelinks": lambda: row("game links 20x97 logged in", 2048, lambda http, game, paths, made: [
        (GameLink, game, 97, 10, 1, dict(accounts=made[:970])),
        (GameLink, game, 97, 10, 2, dict(accounts=made[970:]))], account_count=1940),
    # 20 addresses x 96 upload bodies at 1,100 B/s
    "uploads": lambda: row("uploads 20x96 @1100B/s", 2048, lambda http, game, paths, made: [
        (SlowUpload, http, 96, 10, 1, {}), (SlowUpload, http, 96, 10, 2, {})], uploads=True),
    # 4 addresses x 475 kept-alive connections used every 8 s
    "kept": lambda: row("kept-alive 4x490 every 8 s", 2048, lambda http, game, paths, made: [
        (KeptAlive, http, 490, 2, 1, dict(every=8.0)), (KeptAlive, http, 490, 2, 2, dict(every=8.0))]),
    # 1,024 descriptors: 870 kept-alive connections from 5 addresses asking for a small file every 10 s
    "kept1024": lambda: row("kept-alive 5x180 every 10 s", 1024, lambda http, game, paths, made: [
        (KeptAlive, http, 180, 5, 1, dict(every=10.0, path=paths["small"]))], objects=[("small", 2000)]),
    # 40 addresses x 497 kept-alive connections used every 12 s at the machine's limit (20,000)
    "kept20k": lambda: row("kept-alive 40x497 every 12 s", 20000, lambda http, game, paths, made: [
        (KeptAlive, http, 497, 10, b, dict(every=12.0)) for b in (1, 2, 3, 4)]),
    # 8,200 connections that never send at a limit of 8,192 (each opened again once closed)
    "silent8k": lambda: row("silent 8,200 at 8,192", 8192, lambda http, game, paths, made: [
        (Silent, http, 410, 10, b, dict(reopen=0.0)) for b in (1, 2)]),
}


# The chat row: 100 members chat in one room; R1 reads steadily but slower than the chat (a 4 KB receive
# buffer, 1 KB read every 20 ms); 300 members from 20 other addresses join and never read.
CHAT_SECONDS = int(os.environ.get("CHAT_SECONDS", "30"))
R1_READ = int(os.environ.get("R1_READ", "1024"))


def text():
    return "".join(chr(random.randint(0x4E00, 0x9FA5)) for _ in range(480))


def tcp_state(s):
    try:
        return s.getsockopt(socket.IPPROTO_TCP, socket.TCP_INFO, 8)[0]
    except OSError:
        return 7


def joined(uid, token, source, rcvbuf=0):
    s = socket.socket()
    if rcvbuf:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, rcvbuf)
    s.bind((source, 0))
    s.settimeout(30)
    s.connect(("127.0.0.1", GAME))
    s.sendall(handshake_frame() + login_frame(uid, token) + join_room_frame("WpLobby"))
    return s


def chat_row():
    global GAME
    proc, http, GAME = start()
    try:
        accounts = logins(http, [f"135{i:08d}" for i in range(401)])
        # The room's id, from a member's join.
        probe = joined(*accounts[400], "127.0.0.1")
        splitter = FrameSplitter()
        room = None
        while room is None:
            for payload in splitter.feed(probe.recv(65536)):
                msg, _ = sfs_decode(payload)
                if msg.get("a") == 4 and "r" in msg.get("p", {}):
                    room = msg["p"]["r"][0]
        print(f"room id {room}", flush=True)
        chatters = [joined(*accounts[i], "127.0.0.1") for i in range(99)]
        r1 = joined(*accounts[99], "127.4.0.1", rcvbuf=4096)
        time.sleep(2)
        never = []
        for i in range(300):
            never.append(joined(*accounts[100 + i], f"127.5.0.{i % 20 + 1}"))
        sel = selectors.DefaultSelector()
        for s in chatters + [probe]:
            s.setblocking(False)
            sel.register(s, selectors.EVENT_READ)
        r1.setblocking(False)
        r1_split = FrameSplitter()
        lines = 0
        r1_gone = None
        t0 = time.time()
        next_chat = t0
        next_read = t0
        gone_at = {}
        while time.time() - t0 < CHAT_SECONDS:
            now = time.time()
            if now >= next_chat:
                next_chat += 1.0
                for s in chatters:
                    try:
                        s.send(public_message_frame(room, text()))
                    except OSError:
                        pass
            if now >= next_read and r1_gone is None:
                next_read += 0.02
                try:
                    data = r1.recv(R1_READ)
                    if not data:
                        r1_gone = now - t0
                    else:
                        for payload in r1_split.feed(data):
                            lines += b"chat_msg" in payload
                except BlockingIOError:
                    pass
                except OSError:
                    r1_gone = now - t0
            for key, _ in sel.select(timeout=0.005):
                try:
                    key.fileobj.recv(1 << 20)
                except OSError:
                    pass
            if int(now * 2) != int((now - 0.005) * 2):
                for i, s in enumerate(never):
                    if i not in gone_at and tcp_state(s) == 7:
                        gone_at[i] = now - t0
        dropped = sum(tcp_state(s) == 7 for s in never)
        r1_state = "dropped at %.1f s" % r1_gone if r1_gone is not None else ("gone" if tcp_state(r1) == 7 else "stayed")
        first = min(gone_at.values()) if gone_at else None
        print(f"chat 100 members, R1 reading {R1_READ} B every 20 ms, 300 never-readers ({load()}): R1 {r1_state}, "
              f"read {lines} lines; never-readers dropped {dropped}/300"
              + (f" (first at {first:.1f} s, last at {max(gone_at.values()):.1f} s)" if gone_at else ""), flush=True)
    finally:
        stop(proc)


ROWS["chat"] = chat_row

if __name__ == "__main__":
    for name in ARGS or list(ROWS):
        ROWS[name]()
