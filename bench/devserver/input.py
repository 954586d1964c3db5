#!/usr/bin/env python3
"""What a devserver program keeps when clients push big or slow input (a test-free measurement, loopback only).

usage: bench/devserver/input.py [path/to/devserver] [stalled|uploads|completion|calllog|tokens|answers|frames|sms ...]
       (default build/bin/devserver, all but sms)

stalled  Six clients, each from its own loopback address, announce uploads of the most an upload is (a 16 MB
         file and its fields) and send a sixth of 96 MB each, a file's bytes, then stall. Meanwhile a client on
         127.0.0.1 makes an API call, fetches a picture and sends a 1 MB body every 100 ms for 40 s; prints, for
         each, how long it was answered 503 (or not at all), and when the server dropped the stalled bodies.
uploads  On a fresh --state folder, users upload 16 MB objects, 200 MB in all (and one user tries 80 MB);
         prints the resident memory before and after, and after a restart on the same folder (also once every
         object was fetched).
completion  On a fresh --state folder (its objects on the disk), one user stores a 16 MB upload five times
         (the same key), one at a time, while another client calls "user_info" back to back over a kept-alive
         connection. Prints, for each upload, the time from its last byte sent to its answer, and the longest
         the other client's calls took meanwhile (what the upload's completion costs every other client),
         beside their p50 without uploads.
calllog  Eight clients call "live_game_list" (a big reply) back to back for 15 s; prints the calls made and
         the resident memory before and after.
tokens   One user asks for 200,000 upload tokens over four kept-alive connections; prints the asks a second,
         the resident memory before and after, and whether the first token still serves.
answers  A 16 MB object is stored; one client sends 40 pipelined requests for it and never reads, then 20
         clients from their own addresses do the same. For 20 s each, prints the resident memory (peak, at
         the end, and 3 s after the clients closed), how many of the clients the server closed, and the
         latency of a plain API call made meanwhile every 0.5 s (p50, max).
frames   600 game links each send 999,900 bytes of a 999,999-byte frame and stall: first before the zone
         login, then after it. For each, prints the resident memory (peak, and 12 s after the links closed),
         how many links the server dropped, and how long a normal zone login takes meanwhile (p50, max).
sms      Five wrong SMS codes lock a victim's phone; then one wrong code each for 65,536 made-up phones (SMS_PHONES
         sets how many) from eight processes over kept-alive connections, as fast as the server answers, from
         eight loopback addresses of their own (SMS_ADDRESSES sets how many, the processes sharing them). Prints
         the wrong codes answered a second and the server's processor time for each (against the phones the
         server counts at once, spread over the minute, and those one address may count), their answers (400
         for a wrong code counted, 503 past their address's part), the resident memory before and after, and
         what the victim's right code got during the flood and until his minute was over.

Beside each figure it prints the machine's load average: times depend on it, memory and counts do not.
"""
import http.client
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

import devserver_program as program
from devserver_program import cpu_seconds, encipher, encipher_many, load, ms_summary, rss_mb, status_line

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ARGS = sys.argv[1:]
BINARY = ARGS.pop(0) if ARGS and os.path.sep in ARGS[0] else os.path.join(ROOT, "build/bin/devserver")
WHAT = ARGS or ["stalled", "uploads", "completion", "calllog", "tokens", "answers", "frames"]
MB = 1024 * 1024


def start(*extra, limit=None):
    """A devserver program without the live world: the process, its HTTP port and its game port."""
    return program.start(BINARY, "--no-world", *extra, limit=limit)


def stop(proc):
    program.stop(proc)


def api(port, method, params):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    c.request("POST", "/ClientApi/" + method, encipher(params), {"Content-Type": "application/x-www-form-urlencoded"})
    return json.loads(c.getresponse().read())


def login(port, phone):
    return api(port, "user_login", {"type": 4, "mobilephone": phone, "sms_code": "123456"})["value"]["token"]


def raw_call(port, body, method="user_info"):
    """One enciphered API call on a new connection: the seconds it took (None when it failed)."""
    t0 = time.time()
    try:
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        c.request("POST", "/ClientApi/" + method, body, {"Content-Type": "application/x-www-form-urlencoded"})
        ok = json.loads(c.getresponse().read()).get("code") == 200
        c.close()
        return time.time() - t0 if ok else None
    except (OSError, ValueError):
        return None


def in_threads(count, work):
    """Runs work() on that many threads at once, until all are done."""
    threads = [threading.Thread(target=work) for _ in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


class Sampler:
    """The peak resident size of a process, sampled every 0.1 s while it runs."""

    def __init__(self, pid):
        self.pid, self.peak, self.running = pid, rss_mb(pid), True
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while self.running:
            self.peak = max(self.peak, rss_mb(self.pid))
            time.sleep(0.1)

    def stop(self):
        self.running = False
        self.thread.join()
        return self.peak


def status_of(port, raw, source="127.0.0.1", timeout=3):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout, source_address=(source, 0)) as s:
            s.sendall(raw)
            line = status_line(s).split()
            return int(line[1]) if len(line) > 1 else 0
    except OSError:
        return 0


def upload_request(upload_token, key, data):
    """An upload to the object storage as the storage client sends it."""
    fields = b""
    for name, value in (("token", upload_token), ("key", key)):
        fields += f"--B\r\nContent-Disposition: form-data; name=\"{name}\"\r\n\r\n{value}\r\n".encode()
    body = (fields + b"--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.mp4\"\r\n\r\n"
            + data + b"\r\n--B--\r\n")
    return (b"POST /upload HTTP/1.1\r\nConnection: close\r\nContent-Type: multipart/form-data; boundary=B\r\n"
            b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)


def upload(port, token, key, size):
    token = api(port, "qiniu_token", {"user_token": token})["value"]["qiniu_token"]
    return status_of(port, upload_request(token, key, os.urandom(size)), timeout=60)


def closed(s):
    """Whether the server answered or closed a connection."""
    s.setblocking(False)
    try:
        s.recv(1, socket.MSG_PEEK)
        return True
    except BlockingIOError:
        return False
    except OSError:
        return True


def stalled():
    proc, port, _ = start()
    try:
        head = (b"POST /upload HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\nContent-Length: "
                + str(16 * MB + 64 * 1024).encode() + b"\r\n\r\n"
                + b"--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.bin\"\r\n\r\n")
        share = 96 * MB // 6
        stallers = []
        for i in range(6):
            s = socket.create_connection(("127.0.0.1", port), source_address=(f"127.0.0.{i + 2}", 0))
            s.sendall(head + b"x" * (share - len(head)))
            stallers.append(s)
        t0 = time.time()
        probes = {
            "API call": b"POST /ClientApi/user_info HTTP/1.1\r\nConnection: close\r\nContent-Type: "
                        b"application/x-www-form-urlencoded\r\nContent-Length: 9\r\n\r\nparams=AA",
            "picture": b"GET /res/gift/1.png HTTP/1.1\r\nConnection: close\r\n\r\n",
            "1 MB body": b"POST /ClientApi/feedback HTTP/1.1\r\nConnection: close\r\nContent-Length: 1048576\r\n\r\n"
                         + b"y" * MB,
        }
        refused = {name: [] for name in probes}
        dropped = None
        while time.time() - t0 < 40:
            at = time.time() - t0
            for name, raw in probes.items():
                code = status_of(port, raw)
                if code in (0, 503):
                    refused[name].append(at)
            if dropped is None and all(closed(s) for s in stallers):
                dropped = at
            time.sleep(0.1)
        for name, times in refused.items():
            span = f"refused until {times[-1]:.1f} s ({len(times)} refusals)" if times else "never refused"
            print(f"stalled: {name} from another client: {span}")
        print("stalled: the stalled bodies were dropped after "
              + (f"{dropped:.1f} s" if dropped is not None else "more than 40 s"))
    finally:
        stop(proc)


def uploads():
    state = tempfile.mkdtemp(prefix="devserver-state-")
    proc, port, _ = start("--state", state)
    try:
        time.sleep(0.5)
        before = rss_mb(proc.pid)
        stored = 0
        for user in range(5):
            token = login(port, f"1371234{user:04d}")
            for n in range(3 if user < 4 else 1):
                size = 16 * MB if user < 4 else 8 * MB
                stored += size if upload(port, token, f"clip/{n}.mp4", size) == 200 else 0
        after = rss_mb(proc.pid)
        token = login(port, "13712349999")
        taken = sum(upload(port, token, f"big/{n}.mp4", 16 * MB) == 200 for n in range(5))
        print(f"uploads: {stored // MB} MB stored by five users: resident {before:.0f} MB before, {after:.0f} MB after;"
              f" a sixth user's 16 MB uploads taken: {taken} of 5")
    finally:
        stop(proc)
    proc, port, _ = start("--state", state)
    try:
        time.sleep(0.5)
        restarted = rss_mb(proc.pid)
        for user in range(5):
            for n in range(3 if user < 4 else 1):
                token = login(port, f"1371234{user:04d}")
                uid = api(port, "user_info", {"user_token": token})["value"]["member_id"]
                status_of(port, f"GET /res/u/{uid}/clip/{n}.mp4 HTTP/1.1\r\nConnection: close\r\n\r\n".encode())
        time.sleep(1)
        print(f"uploads: after a restart on the same folder: resident {restarted:.0f} MB, "
              f"{rss_mb(proc.pid):.0f} MB once every object was fetched")
    finally:
        stop(proc)
        subprocess.run(["rm", "-rf", state])


def completion():
    state = tempfile.mkdtemp(prefix="devserver-state-")
    proc, port, _ = start("--state", state)
    try:
        session = login(port, "13712345678")
        call = encipher({"user_token": session}).encode()
        data = os.urandom(16 * MB)
        calls = []     # (began, ended) of each of the other client's calls
        running = [True]

        def caller():
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
            while running[0]:
                began = time.perf_counter()
                c.request("POST", "/ClientApi/user_info", call, {"Content-Type": "application/x-www-form-urlencoded"})
                c.getresponse().read()
                calls.append((began, time.perf_counter()))
        thread = threading.Thread(target=caller)
        thread.start()
        time.sleep(2)
        alone = [e - b for b, e in calls]
        rows = []
        for n in range(5):
            raw = upload_request(api(port, "qiniu_token", {"user_token": session})["value"]["qiniu_token"],
                                 "clip.mp4", data)
            with socket.create_connection(("127.0.0.1", port), timeout=60) as s:
                s.sendall(raw)
                sent = time.perf_counter()
                answer = b""
                while chunk := s.recv(65536):
                    answer += chunk
                answered = time.perf_counter()
            status = answer.split(b"\r\n", 1)[0].split()[1].decode() if answer else "none"
            time.sleep(0.3)
            meanwhile = [e - b for b, e in calls if e >= sent and b <= answered]
            rows.append(f"{status} in {(answered - sent) * 1000:.0f} ms, calls meanwhile max "
                        f"{max(meanwhile, default=0) * 1000:.0f} ms")
            time.sleep(0.5)
        running[0] = False
        thread.join()
        print(f"completion ({load()}): calls without uploads {ms_summary(alone)}; 16 MB uploads: " + "; ".join(rows))
    finally:
        stop(proc)
        subprocess.run(["rm", "-rf", state])


def calllog():
    proc, port, _ = start()
    try:
        token = login(port, "13712345678")
        body = encipher({"user_token": token}).encode()
        time.sleep(0.5)
        before = rss_mb(proc.pid)
        stop_at = time.time() + 15
        calls = [0]

        def client():
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
            while time.time() < stop_at:
                c.request("POST", "/ClientApi/live_game_list", body, {"Content-Type": "application/x-www-form-urlencoded"})
                c.getresponse().read()
                calls[0] += 1
        in_threads(8, client)
        print(f"calllog: {calls[0]} calls in 15 s: resident {before:.0f} MB before, {rss_mb(proc.pid):.0f} MB after "
              f"(call log budget 64 MB)")
    finally:
        stop(proc)


def tokens():
    proc, port, _ = start()
    try:
        token = login(port, "13712345678")
        body = encipher({"user_token": token}).encode()
        first = api(port, "qiniu_token", {"user_token": token})["value"]["qiniu_token"]
        time.sleep(0.5)
        before = rss_mb(proc.pid)
        asks = 200000
        t0 = time.time()

        def client(n):
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
            for _ in range(n):
                c.request("GET", "/ClientApi/qiniu_token?" + body.decode())
                c.getresponse().read()
        in_threads(4, lambda: client(asks // 4))
        rate = asks / (time.time() - t0)
        after = rss_mb(proc.pid)
        status = status_of(port, upload_request(first, "a.jpg", b"x"))
        print(f"tokens: {asks} asks at {rate:.0f} a second ({load()}): resident {before:.0f} MB before, "
              f"{after:.0f} MB after; the first token's upload answered {status}")
    finally:
        stop(proc)


def answers():
    proc, port, _ = start()
    try:
        token = login(port, "13712345678")
        uid = api(port, "user_info", {"user_token": token})["value"]["member_id"]
        status = upload(port, token, "big.mp4", 16 * MB)
        if status != 200:
            raise SystemExit(f"answers: the 16 MB upload was answered {status}")
        call = encipher({"user_token": token}).encode()
        pipelined = f"GET /res/u/{uid}/big.mp4 HTTP/1.1\r\nHost: a\r\n\r\n".encode() * 40
        for clients in (1, 20):
            time.sleep(1)
            before = rss_mb(proc.pid)
            sampler = Sampler(proc.pid)
            attackers = []
            for i in range(clients):
                s = socket.create_connection(("127.0.0.1", port), source_address=(f"127.0.1.{i + 1}", 0))
                s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                s.sendall(pipelined)
                attackers.append(s)
            times = []
            t0 = time.time()
            while time.time() - t0 < 20:
                took = raw_call(port, call)
                if took is not None:
                    times.append(took)
                time.sleep(0.5)
            end = rss_mb(proc.pid)
            dropped = sum(closed(s) for s in attackers)
            for s in attackers:
                s.close()
            time.sleep(3)
            peak = sampler.stop()
            print(f"answers: {clients} client(s) x 40 pipelined 16 MB answers, never read ({load()}): resident "
                  f"{before:.0f} MB before, peak {peak:.0f} MB, {end:.0f} MB at 20 s, {rss_mb(proc.pid):.0f} MB 3 s "
                  f"after they closed; {dropped} of {clients} closed by the server; a plain call meanwhile: "
                  f"{ms_summary(times)}")
    finally:
        stop(proc)


def sfs_object(entries):
    """A game-protocol object of (key, type, value) entries: byte, short, text or object."""
    out = b"\x12" + len(entries).to_bytes(2, "big")
    for key, kind, value in entries:
        out += len(key).to_bytes(2, "big") + key.encode()
        if kind == "byte":
            out += b"\x02" + value.to_bytes(1, "big")
        elif kind == "short":
            out += b"\x03" + value.to_bytes(2, "big")
        elif kind == "text":
            out += b"\x08" + len(value.encode()).to_bytes(2, "big") + value.encode()
        else:
            out += value
    return out


def sfs_frame(action, params):
    payload = sfs_object([("c", "byte", 0), ("a", "short", action), ("p", "object", sfs_object(params))])
    return b"\x80" + len(payload).to_bytes(2, "big") + payload


def game_login(game, uid, token):
    """A game link through the handshake and the zone login (until "serverready"), or None."""
    s = socket.create_connection(("127.0.0.1", game), timeout=30)
    s.sendall(sfs_frame(0, [("api", "text", "1.7.0"), ("cl", "text", "bench")]))
    s.sendall(sfs_frame(1, [("zn", "text", "Games"), ("un", "text", uid), ("pw", "text", ""),
                            ("p", "object", sfs_object([("user_token", "text", token)]))]))
    seen = b""
    while b"serverready" not in seen:
        chunk = s.recv(65536)
        if not chunk:
            s.close()
            return None
        seen = seen[-64:] + chunk
    return s


def frames():
    proc, port, game = start()
    try:
        users = []
        for i in range(620):
            token = login(port, f"1380000{i:04d}")
            users.append((str(api(port, "user_info", {"user_token": token})["value"]["member_id"]), token))
        probes = users[600:]
        partial = b"\x88" + (999999).to_bytes(4, "big") + b"x" * 999900
        for logged_in in (False, True):
            time.sleep(1)
            before = rss_mb(proc.pid)
            sampler = Sampler(proc.pid)
            links = []
            for uid, token in users[:600]:
                s = game_login(game, uid, token) if logged_in else socket.create_connection(("127.0.0.1", game))
                if s:
                    s.setblocking(False)
                    links.append([s, 0])
            times = []
            t0 = time.time()
            probe = 0
            while time.time() - t0 < 10:
                for link in links:
                    s, sent = link
                    if sent < len(partial):
                        try:
                            link[1] += s.send(partial[sent:sent + 65536])
                        except BlockingIOError:
                            pass
                        except OSError:
                            link[1] = len(partial) + 1  # dropped by the server
                if time.time() - t0 > probe * 0.5:
                    probe += 1
                    uid, token = probes[probe % len(probes)]
                    t1 = time.time()
                    s = game_login(game, uid, token)
                    if s:
                        times.append(time.time() - t1)
                        s.close()
            dropped = sum(link[1] > len(partial) or closed(link[0]) for link in links)
            for link in links:
                link[0].close()
            time.sleep(12)
            peak = sampler.stop()
            when = "after" if logged_in else "before"
            print(f"frames: {len(links)} links send 999,900 of 999,999 bytes {when} the zone login ({load()}): "
                  f"resident {before:.0f} MB before, peak {peak:.0f} MB, {rss_mb(proc.pid):.0f} MB 12 s after they "
                  f"closed; {dropped} dropped by the server; a zone login meanwhile: {ms_summary(times)}")
    finally:
        stop(proc)


def sms_flood_part(port, bodies, answers, source):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=30, source_address=(source, 0))
    codes = {}
    for body in bodies:
        c.request("POST", "/ClientApi/user_login", body, {"Content-Type": "application/x-www-form-urlencoded"})
        code = json.loads(c.getresponse().read())["code"]
        codes[code] = codes.get(code, 0) + 1
    answers.put((codes, time.time()))


def sms():
    import multiprocessing
    phones = int(os.environ.get("SMS_PHONES", "65536"))
    addresses = int(os.environ.get("SMS_ADDRESSES", "8"))
    victim = "13700000001"
    proc, port, _ = start()
    try:
        calls = [{"type": 4, "mobilephone": str(13000000000 + i), "sms_code": "000000"} for i in range(phones)]
        bodies = encipher_many(calls)
        locked_at = time.time()
        wrong = [api(port, "user_login", {"type": 4, "mobilephone": victim, "sms_code": "000000"})["code"]
                 for _ in range(6)]
        before = rss_mb(proc.pid)
        answers = multiprocessing.Queue()
        parts = [multiprocessing.Process(target=sms_flood_part,
                                         args=(port, bodies[i::8], answers, f"127.0.0.{2 + i % addresses}"))
                 for i in range(8)]
        cpu0 = cpu_seconds(proc.pid)
        t0 = time.time()
        for part in parts:
            part.start()
        # The victim tries his right code through his minute (which counts from his first wrong code).
        victim_codes = {}
        while time.time() - locked_at < 58:
            code = api(port, "user_login", {"type": 4, "mobilephone": victim, "sms_code": "123456"})["code"]
            victim_codes[code] = victim_codes.get(code, 0) + 1
            time.sleep(0.05)
        codes, ended = {}, t0
        for _ in parts:
            got, end = answers.get()
            ended = max(ended, end)
            for code, n in got.items():
                codes[code] = codes.get(code, 0) + n
        for part in parts:
            part.join()
        flood = ended - t0
        cpu = cpu_seconds(proc.pid) - cpu0
        time.sleep(max(0.0, locked_at + 61 - time.time()))
        after_minute = api(port, "user_login", {"type": 4, "mobilephone": victim, "sms_code": "123456"})["code"]
        print(f"sms: the victim's six wrong codes got {wrong}; {phones} made-up phones, one wrong code each, from "
              f"{addresses} addresses in {flood:.1f} s, {phones / flood:.0f} a second, the server's processor time "
              f"{cpu / phones * 1e6:.0f} us each (with the victim's calls) ({load()}; the server counts 2,097,152 phones "
              f"at once, {2097152 / 60:.0f} a second over a minute, and 8,192 a minute of one address); their answers "
              f"{codes}; resident {before:.0f} MB before, "
              f"{rss_mb(proc.pid):.0f} MB after; the victim's right code within his minute got {victim_codes}, "
              f"after it {after_minute}")
    finally:
        stop(proc)


if __name__ == "__main__":
    for what in WHAT:
        globals()[what]()
