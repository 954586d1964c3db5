"""The devserver program as the benches start it: its own temporary HOME (removed when it stops), an optional
descriptor limit, and the ports it reports once it listens."""
import os
import re
import resource
import shutil
import subprocess
import tempfile
import threading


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
