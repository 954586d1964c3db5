"""The devserver program as the benches start it (its own temporary HOME, removed when it stops; an optional
descriptor limit; the ports it reports once it listens), its API's enciphered "params" as they send them, and
what they report of it (its memory, its processor time, the machine's load, call times), and an answer's status
line as they read it."""
import base64
import json
import os
import re
import resource
import shutil
import subprocess
import tempfile
import threading
from urllib.parse import quote

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def param_key():
    with open(os.path.join(ROOT, "config/default.json")) as f:
        return json.load(f)["http"]["paramKey"].encode()


KEY = param_key()


def encipher_many(calls):
    """The API's "params" of many calls with one openssl run: JSON, Base64, zero fill to a block,
    AES-128-ECB, Base64. ECB enciphers each block alone, and every call's text, zero-filled to whole blocks,
    ends with the same block of padding."""
    texts = []
    for params in calls:
        text = base64.b64encode(json.dumps(params, ensure_ascii=False).encode())
        texts.append(text + b"\0" * (16 - len(text) % 16))
    out = subprocess.run(["openssl", "enc", "-aes-128-ecb", "-K", KEY.hex()], input=b"".join(texts),
                         capture_output=True, check=True).stdout
    bodies, at = [], 0
    for text in texts:
        bodies.append("params=" + quote(base64.b64encode(out[at:at + len(text)] + out[-16:]).decode(), safe=""))
        at += len(text)
    return bodies


def encipher(params):
    return encipher_many([params])[0]


def start(binary, *args, limit=None, prefix="devserver-bench-"):
    """Starts `binary` with `args`; with `limit` descriptors (soft and hard). Gives the process, its HTTP port
    and its game port, once both are reported."""
    def child():
        if limit:
            resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
    home = tempfile.mkdtemp(prefix=prefix)
    proc = subprocess.Popen([binary, *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                            env=dict(os.environ, HOME=home), preexec_fn=child)
    proc.bench_home = home
    ports = {}
    for line in proc.stdout:
        m = re.search(r"HTTP API on http://127\.0\.0\.1:(\d+)/", line)
        if m:
            ports["http"] = int(m.group(1))
        m = re.search(r"game server on 127\.0\.0\.1:(\d+)", line)
        if m:
            ports["game"] = int(m.group(1))
        if len(ports) == 2:
            threading.Thread(target=proc.stdout.read, daemon=True).start()
            return proc, ports["http"], ports["game"]
    stop(proc)
    raise SystemExit("devserver did not start")


def stop(proc):
    """Ends the program (killed after 10 s) and removes its HOME."""
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    shutil.rmtree(getattr(proc, "bench_home", ""), ignore_errors=True)


def status_line(sock):
    """The first line of what a socket reads (an answer's status line), as far as it came before the end."""
    answer = b""
    while b"\r\n" not in answer:
        chunk = sock.recv(65536)
        if not chunk:
            break
        answer += chunk
    return answer.split(b"\r\n", 1)[0]


def rss_mb(pid):
    """A process's resident memory in MB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def cpu_seconds(pid):
    """The processor time a process used so far (user and system)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def load():
    return "load average " + " ".join(f"{x:.1f}" for x in os.getloadavg())


def ms_summary(times):
    """The median and the longest of call times in seconds."""
    if not times:
        return "no calls"
    times = sorted(times)
    return f"p50 {times[len(times) // 2] * 1000:.0f} ms, max {times[-1] * 1000:.0f} ms ({len(times)} calls)"
