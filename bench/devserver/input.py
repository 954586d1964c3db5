#!/usr/bin/env python3
"""What a devserver program keeps when clients push big or slow input (a test-free measurement, loopback only).

usage: bench/devserver/input.py [path/to/devserver] [stalled|uploads|calllog ...]   (default build/bin/devserver, all)

stalled  Five clients, each from its own loopback address, announce 32 MB upload bodies and send a fifth of
         96 MB each, then stall. Meanwhile a client on 127.0.0.1 makes an API call, fetches a picture and sends
         a 1 MB body every 100 ms for 40 s; prints, for each, how long it was answered 503 (or not at all), and
         when the server dropped the stalled bodies.
uploads  On a fresh --state folder, users upload 16 MB objects, 200 MB in all (and one user tries 80 MB);
         prints the resident memory before and after, and after a restart on the same folder (also once every
         object was fetched).
calllog  Eight clients call "live_game_list" (a big reply) back to back for 15 s; prints the calls made and
         the resident memory before and after.
"""
import base64
import http.client
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time
from urllib.parse import quote

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ARGS = sys.argv[1:]
BINARY = ARGS.pop(0) if ARGS and os.path.sep in ARGS[0] else os.path.join(ROOT, "build/bin/devserver")
WHAT = ARGS or ["stalled", "uploads", "calllog"]
MB = 1024 * 1024


def param_key():
    with open(os.path.join(ROOT, "config/default.json")) as f:
        return json.load(f)["http"]["paramKey"].encode()


KEY = param_key()


def encipher(params):
    """The API's "params": JSON, Base64, zero fill to a block, AES-128-ECB (openssl), Base64."""
    text = base64.b64encode(json.dumps(params, ensure_ascii=False).encode())
    text += b"\0" * (16 - len(text) % 16)
    out = subprocess.run(["openssl", "enc", "-aes-128-ecb", "-K", KEY.hex()], input=text, capture_output=True,
                         check=True).stdout
    return "params=" + quote(base64.b64encode(out).decode(), safe="")


def start(*extra):
    proc = subprocess.Popen([BINARY, "--no-world", *extra], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True, env=dict(os.environ, HOME=tempfile.mkdtemp(prefix="devserver-bench-")))
    for line in proc.stdout:
        m = re.search(r"HTTP API on http://127\.0\.0\.1:(\d+)/", line)
        if m:
            threading.Thread(target=proc.stdout.read, daemon=True).start()
            return proc, int(m.group(1))
    raise SystemExit("devserver did not start")


def stop(proc):
    proc.terminate()
    proc.wait()


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def api(port, method, params):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    c.request("POST", "/ClientApi/" + method, encipher(params), {"Content-Type": "application/x-www-form-urlencoded"})
    return json.loads(c.getresponse().read())


def login(port, phone):
    return api(port, "user_login", {"type": 4, "mobilephone": phone, "sms_code": "123456"})["value"]["token"]


def status_of(port, raw, source="127.0.0.1", timeout=3):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout, source_address=(source, 0)) as s:
            s.sendall(raw)
            answer = b""
            while b"\r\n" not in answer:
                chunk = s.recv(65536)
                if not chunk:
                    break
                answer += chunk
            line = answer.split(b"\r\n", 1)[0].split()
            return int(line[1]) if len(line) > 1 else 0
    except OSError:
        return 0


def upload(port, token, key, size):
    token = api(port, "qiniu_token", {"user_token": token})["value"]["qiniu_token"]
    fields = b""
    for name, value in (("token", token), ("key", key)):
        fields += f"--B\r\nContent-Disposition: form-data; name=\"{name}\"\r\n\r\n{value}\r\n".encode()
    body = (fields + b"--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.mp4\"\r\n\r\n"
            + os.urandom(size) + b"\r\n--B--\r\n")
    head = (b"POST /upload HTTP/1.1\r\nConnection: close\r\nContent-Type: multipart/form-data; boundary=B\r\n"
            b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n")
    return status_of(port, head + body, timeout=60)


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
    proc, port = start()
    try:
        head = b"POST /upload HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\nContent-Length: 33554432\r\n\r\n"
        share = 96 * MB // 5
        stallers = []
        for i in range(5):
            s = socket.create_connection(("127.0.0.1", port), source_address=(f"127.0.0.{i + 2}", 0))
            s.sendall(head + b"x" * (share - len(head) + (1 if i < 96 * MB % 5 else 0)))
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
    proc, port = start("--state", state)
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
    proc, port = start("--state", state)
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


def calllog():
    proc, port = start()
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
        threads = [threading.Thread(target=client) for _ in range(8)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        print(f"calllog: {calls[0]} calls in 15 s: resident {before:.0f} MB before, {rss_mb(proc.pid):.0f} MB after "
              f"(call log budget 64 MB)")
    finally:
        stop(proc)


if __name__ == "__main__":
    for what in WHAT:
        globals()[what]()
