"""Helpers for the phone page's tests: orvik --serve in a fresh directory on loopback, its HTTP,
the full screen in tmux, inventory files decoded record by record. Every wait has a deadline."""
import http.client
import json
import os
import re
import shutil
import signal
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import orv  # noqa: E402  the end-to-end tests' fixtures and record layouts

DEADLINE = float(os.environ.get("E2E_TIMEOUT", "20"))
FAILS = []


def check(ok, what):
    if not ok:
        FAILS.append(what)
        print("FAIL: " + what, file=sys.stderr, flush=True)
    return ok


def finish(name):
    print("%s: %d failed" % (name, len(FAILS)), flush=True)
    sys.exit(1 if FAILS else 0)


def wait_for(test, what, deadline=DEADLINE):
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        got = test()
        if got:
            return got
        time.sleep(0.05)
    check(False, "timed out: " + what)
    return None


class Workspace:
    """A fresh directory with the program as ./orvik, no message delays, and an inventory."""

    def __init__(self, orvik, fixture="shop"):
        self.dir = tempfile.mkdtemp(prefix="orvik-serve-")
        self.home = tempfile.mkdtemp(prefix="orvik-home-")
        os.symlink(orvik, os.path.join(self.dir, "orvik"))
        with open(os.path.join(self.dir, "orvik.cfg"), "w") as f:
            f.write("[Display]\nPromptDelay=0\n")
        if fixture:
            with open(self.path("SHOPLIST.ORV"), "wb") as f:
                f.write(orv.FIXTURES[fixture]())
        self.env = dict(os.environ, HOME=self.home, LC_ALL="C.UTF-8")
        self.env.pop("XDG_CONFIG_HOME", None)

    def path(self, name):
        return os.path.join(self.dir, name)

    def run(self, *args, stdin=None):
        return subprocess.run(["./orvik", *args], cwd=self.dir, env=self.env, input=stdin,
                              capture_output=True, timeout=DEADLINE)

    def cleanup(self):
        shutil.rmtree(self.dir, ignore_errors=True)
        shutil.rmtree(self.home, ignore_errors=True)


class Server:
    """orvik --serve 127.0.0.1:PORT in the workspace; url is the address it prints."""

    def __init__(self, ws, listen="127.0.0.1:0", *more):
        self.ws = ws
        self.proc = subprocess.Popen(["./orvik", "--serve", listen, *more], cwd=ws.dir,
                                     env=ws.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     text=True)
        self.url = None
        self.lines = []
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            line = self.proc.stdout.readline()
            if not line:
                break
            self.lines.append(line)
            if line.startswith("Open "):
                self.url = line.split()[1]
                break
        if self.url:
            parts = urllib.parse.urlsplit(self.url)
            self.host, self.port, self.base = parts.hostname, parts.port, parts.path

    def request(self, method, path, body=None, headers=None, timeout=10):
        conn = http.client.HTTPConnection(self.host, self.port, timeout=timeout)
        try:
            conn.request(method, path, body=body, headers=headers or {})
            r = conn.getresponse()
            return r.status, dict(r.getheaders()), r.read()
        finally:
            conn.close()

    def get(self, rest=""):
        return self.request("GET", self.base + rest)

    def book(self, trip):
        status, _, body = self.request("POST", self.base + "book", json.dumps(trip),
                                       {"Content-Type": "application/json"})
        return status, json.loads(body)

    def stop(self, sig=signal.SIGTERM):
        if self.proc.poll() is None:
            self.proc.send_signal(sig)
        try:
            out, err = self.proc.communicate(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            out, err = self.proc.communicate()
        return self.proc.returncode, out, err


class Terminal:
    """The full screen in a tmux server of its own."""

    def __init__(self, ws, command="./orvik", cols=100, rows=30):
        self.sock = "orvik-serve-%d-%d" % (os.getpid(), int(time.monotonic() * 1000) % 100000)
        subprocess.run(["tmux", "-L", self.sock, "-f", "/dev/null", "new-session", "-d", "-s",
                        "main", "-x", str(cols), "-y", str(rows),
                        "cd '%s' && env HOME='%s' TERM=xterm-256color LC_ALL=C.UTF-8 %s; "
                        "sleep 600" % (ws.dir, ws.home, command)], check=True)

    def screen(self):
        return subprocess.run(["tmux", "-L", self.sock, "capture-pane", "-p", "-t", "main"],
                              capture_output=True, text=True).stdout

    def keys(self, *keys):
        subprocess.run(["tmux", "-L", self.sock, "send-keys", "-t", "main", *keys], check=True)

    def type(self, text):
        subprocess.run(["tmux", "-L", self.sock, "send-keys", "-t", "main", "-l", text],
                       check=True)

    def wait_text(self, text, what):
        return wait_for(lambda: text in self.screen(), what + ": " + text)

    def close(self):
        subprocess.run(["tmux", "-L", self.sock, "kill-server"], capture_output=True)


def records(path):
    """The inventory file as exact values: the header's settings, then each item's fields and
    slots, strings up to their terminators."""
    data = open(path, "rb").read()
    head = orv.HEADER.unpack_from(data, 0)
    count = head[3]
    out = [("header", head[3], head[4], head[5], head[6], head[7])]
    for k in range(count):
        at = 81 + 147 * k
        fields = list(orv.ITEM_HEAD.unpack_from(data, at))
        fields[0], fields[1] = orv.cstr(fields[0]), orv.cstr(fields[1])
        slots = []
        for s in range(5):
            aisle, price, _, coupon = orv.SLOT.unpack_from(data, at + orv.ITEM_HEAD.size + 15 * s)
            slots.append((orv.cstr(aisle), price, coupon))
        out.append(tuple(fields) + tuple(slots))
    names = [orv.cstr(data[81 + 147 * count + 16 * k:][:16]) for k in range(head[4])]
    out.append(("stores", *names))
    return out


def lock_free(path):
    """Whether no process holds the inventory's lock (a killed holder leaves the file, unlocked)."""
    import fcntl
    try:
        fd = os.open(path, os.O_RDONLY)
    except FileNotFoundError:
        return True
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return True
    except OSError:
        return False
    finally:
        os.close(fd)


def new_trip_id():
    return os.urandom(16).hex()


def axe_source():
    """axe-core's script, installed from tests/serve/package-lock.json (npm checks each package
    against the lock's hash) the first time it is missing; None, said why, when it cannot be."""
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "node_modules", "axe-core", "axe.min.js")
    if not os.path.exists(path):
        try:
            subprocess.run(["npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund"], cwd=here,
                           capture_output=True, timeout=120, check=True)
        except (OSError, subprocess.SubprocessError) as e:
            check(False, "axe-core could not be installed (npm ci in tests/serve): %s" % e)
            return None
    with open(path) as f:
        return f.read()


def https_get(root, url, path, host=None):
    """GET over HTTPS from 127.0.0.1, trusting only the root (a PEM file) and naming the
    address's host (or host); the status and body."""
    parts = re.match(r"https://([^/]+):(\d+)(/.*)", url)
    name, port, base = parts.group(1).strip("[]"), int(parts.group(2)), parts.group(3)
    context = ssl.create_default_context(cafile=root)
    with socket.create_connection(("127.0.0.1", port), timeout=10) as raw:
        # As browsers do: Nagle's wait would time the client, not the server.
        raw.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        with context.wrap_socket(raw, server_hostname=name) as tls:
            request = "GET %s%s HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n" % (
                base, path, host or name)
            tls.sendall(request.encode())
            answer = b""
            while True:
                chunk = tls.recv(65536)
                if not chunk:
                    break
                answer += chunk
    head, _, body = answer.partition(b"\r\n\r\n")
    return int(head.split()[1]), body
