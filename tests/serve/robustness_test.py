#!/usr/bin/env python3
"""The server under many, wrong and slow clients on loopback, bounded in count and time: 200
connections at once, 10,000 requests with wrong tokens, clients sending their header a byte a
second. Outcomes only: the page is still served, every wrong token refused, no crash."""
import os
import random
import socket
import sys
import threading
import time

from serve_lib import Server, Workspace, check, finish

ORVIK = os.path.realpath(sys.argv[1])
WRONG_REQUESTS = 10000
THREADS = 8


def connect(server):
    return socket.create_connection((server.host, server.port), timeout=10)


def status_of(sock, buffer):
    """Reads one response off a keep-alive connection; (status, rest of the buffer)."""
    while b"\r\n\r\n" not in buffer:
        chunk = sock.recv(65536)
        if not chunk:
            return None, b""
        buffer += chunk
    head, _, rest = buffer.partition(b"\r\n\r\n")
    lines = head.split(b"\r\n")
    status = int(lines[0].split()[1])
    length = 0
    for line in lines[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    while len(rest) < length:
        chunk = sock.recv(65536)
        if not chunk:
            break
        rest += chunk
    return status, rest[length:]


def page_served(server, within):
    start = time.monotonic()
    try:
        status, _, body = server.request("GET", server.base, timeout=within)
    except OSError as e:
        return check(False, "the page was not served: %s" % e)
    took = time.monotonic() - start
    return check(status == 200 and b"<!DOCTYPE html>" in body, "the page: %d" % status) and \
        check(took < within, "the page took %.2f s" % took)


def many_at_once(server):
    socks = []
    for k in range(200):
        try:
            socks.append(connect(server))
        except OSError as e:
            check(False, "connection %d: %s" % (k, e))
    # Half of them ask for the data, half only sit there.
    for s in socks[::2]:
        s.sendall(("GET %sdata HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % server.base).encode())
    page_served(server, 5)
    answered = 0
    for s in socks[::2]:
        try:
            status, _ = status_of(s, b"")
            answered += status == 200
        except OSError:
            pass  # closed to make room: an outcome the limits allow
    check(answered > 0, "none of 100 requests among 200 connections was answered")
    for s in socks:
        s.close()


def wrong_tokens(server):
    right = server.base.strip("/")
    wrong = [os.urandom(16).hex(), "", "x", right[:-1], right + "0", right[:-1] + "g",
             right.upper(), "../" + right, "%2e%2e", right[1:] + right[0]]
    counts = {"sent": 0, "refused": 0, "other": []}
    lock = threading.Lock()

    def client(n):
        rng = random.Random(n)
        sock, buffer = None, b""
        for k in range(WRONG_REQUESTS // THREADS):
            token = rng.choice(wrong) if k % 3 else os.urandom(rng.randint(1, 40)).hex()
            if token == right:
                continue
            # A connection the server closed after its answer is opened again for the next one.
            status = None
            for _ in range(2):
                try:
                    if sock is None:
                        sock, buffer = connect(server), b""
                    sock.sendall(("GET /%s/data HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % token).encode())
                    status, buffer = status_of(sock, buffer)
                except OSError:
                    status = None
                if status is not None:
                    break
                if sock:
                    sock.close()
                sock = None
            if status is None:
                continue
            with lock:
                counts["sent"] += 1
                if status == 403:
                    counts["refused"] += 1
                else:
                    counts["other"].append((token, status))
        if sock:
            sock.close()

    threads = [threading.Thread(target=client, args=(n,)) for n in range(THREADS)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=240)
    check(not counts["other"], "wrong tokens not refused: %s" % counts["other"][:5])
    check(counts["sent"] >= WRONG_REQUESTS * 0.95,
          "only %d wrong-token requests were answered" % counts["sent"])
    check(counts["refused"] == counts["sent"], "refused %d of %d" % (counts["refused"],
                                                                     counts["sent"]))


def slow_senders(server):
    head = ("GET %sdata HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % server.base).encode()
    socks = [connect(server) for _ in range(100)]
    # One byte a second from every one of them, while the page must still be answered.
    for second in range(3):
        for s in socks:
            try:
                s.sendall(head[second:second + 1])
            except OSError:
                pass
        page_served(server, 2)
        time.sleep(1)
    # None of them gets to hold its connection past the server's wait for a whole header.
    deadline = time.monotonic() + 15
    open_ = list(socks)
    while open_ and time.monotonic() < deadline:
        still = []
        for s in open_:
            s.settimeout(0.05)
            try:
                if s.recv(1024) == b"":
                    continue
            except socket.timeout:
                still.append(s)
                continue
            except OSError:
                continue
        open_ = still
    check(not open_, "%d slow senders still connected after 15 s" % len(open_))
    for s in socks:
        s.close()


def main():
    ws = Workspace(ORVIK)
    server = Server(ws)
    try:
        if not check(server.url is not None, "no address printed"):
            return
        many_at_once(server)
        wrong_tokens(server)
        slow_senders(server)
        page_served(server, 2)
        check(server.proc.poll() is None, "the server ended")
    finally:
        code, _, err = server.stop()
        check(code == 0, "the server's exit status %s: %s" % (code, err[-2000:]))
        ws.cleanup()


if __name__ == "__main__":
    main()
    finish("robustness_test")
