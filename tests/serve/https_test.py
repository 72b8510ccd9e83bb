#!/usr/bin/env python3
"""orvik --serve with --https on loopback: Orvik's own authority, kept in the data folder with the
root's key nowhere, a certificate that Python's TLS (OpenSSL) verifies against the root and the
name, the root offered on the plain page, the same authority at the next start and a new one on
--new-authority."""
import hashlib
import json
import os
import re
import signal
import ssl
import stat
import subprocess
import sys

from serve_lib import Server, Workspace, check, finish, https_get

ORVIK = os.path.realpath(sys.argv[1])


def https_lines(server):
    """The start's lines after the plain address, up to the root's fingerprint."""
    lines = []
    while True:
        line = server.proc.stdout.readline()
        if not line:
            return lines
        lines.append(line)
        if line.startswith("Its SHA-256 fingerprint"):
            return lines


def main():
    ws = Workspace(ORVIK)
    ws.env.pop("XDG_DATA_HOME", None)
    folder = os.path.join(ws.home, ".local", "share", "orvik", "authority")
    root = os.path.join(folder, "root.crt")
    # The name the home's router gives this machine, in the certificate and the address.
    with open(ws.path("orvik.cfg"), "a") as f:
        f.write("[Serve]\nNames = Orvik.Home.Arpa, example.com\n")
    try:
        server = Server(ws, "127.0.0.1:0", "--https", "127.0.0.1:0")
        shown = "".join(https_lines(server))
        url = re.search(r"https://\S+/", shown)
        fingerprint = re.search(r"fingerprint, to compare: ([0-9A-F:]+)", shown)
        if not check(url and fingerprint, "no HTTPS address or fingerprint: %r" % shown):
            print(server.stop())
            return
        url, fingerprint = url.group(0), fingerprint.group(1)
        check(url.startswith("https://orvik.home.arpa:"), "the HTTPS address: %s" % url)
        check("example.com is no home-network name" in shown, "a name left out, unsaid")
        # The plain page learns where HTTPS is, to offer the switch.
        status, _, body = server.get("https")
        told = json.loads(body) if status == 200 else {}
        check(told == {"url": url, "fingerprint": fingerprint}, "GET https: %d %r" % (status, body))

        # Kept in the data folder, the key for this user alone; of the root only its certificate.
        check(stat.S_IMODE(os.stat(folder).st_mode) == 0o700, "the authority's folder mode")
        check(stat.S_IMODE(os.stat(os.path.join(folder, "intermediate.key")).st_mode) == 0o600,
              "the key's mode")
        keys = [n for n in sorted(os.listdir(folder))
                if b"PRIVATE KEY" in open(os.path.join(folder, n), "rb").read()]
        check(keys == ["intermediate.key"], "private keys kept: %s" % keys)
        public = [subprocess.run(command, capture_output=True, cwd=folder).stdout for command in (
            ["openssl", "pkey", "-in", "intermediate.key", "-pubout"],
            ["openssl", "x509", "-in", "intermediate.crt", "-pubkey", "-noout"],
            ["openssl", "x509", "-in", "root.crt", "-pubkey", "-noout"])]
        check(public[0] == public[1] and public[0] != public[2],
              "the kept key is the intermediate's, not the root's")

        # The page and its data over HTTPS, verified against the root and the name.
        status, body = https_get(root, url, "")
        check(status == 200 and b"<html" in body.lower(), "the page over HTTPS: %d" % status)
        status, body = https_get(root, url, "data")
        check(status == 200 and b"Apples" in body, "the data over HTTPS: %d" % status)
        status, _ = https_get(root, url, "data", host="evil.example")
        check(status == 421, "another name over HTTPS: %d" % status)
        # A client that trusts only the public roots refuses it.
        try:
            https_get(None, url, "")
            check(False, "trusted without the root")
        except ssl.SSLError:
            pass

        # The root offered on the plain page, the one whose fingerprint the start printed.
        status, headers, offered = server.get("orvik-root.crt")
        check(status == 200 and headers.get("Content-Type") == "application/x-x509-ca-cert" and
              offered == open(root, "rb").read(), "the root offered: %d" % status)
        der = ssl.PEM_cert_to_DER_cert(offered.decode())
        digest = ":".join("%02X" % b for b in hashlib.sha256(der).digest())
        check(digest == fingerprint, "the fingerprint printed: %s, the root's: %s" %
              (fingerprint, digest))
        server.stop(signal.SIGTERM)

        # The next start keeps the authority; --new-authority replaces it and says so.
        server = Server(ws, "127.0.0.1:0", "--https", "127.0.0.1:0")
        again = "".join(https_lines(server))
        server.stop(signal.SIGTERM)
        check(fingerprint in again and "A new authority" not in again,
              "the authority at the next start: %r" % again)
        server = Server(ws, "127.0.0.1:0", "--https", "127.0.0.1:0", "--new-authority")
        renewed = "".join(https_lines(server))
        server.stop(signal.SIGTERM)
        check(fingerprint not in renewed and "A new authority: phones that installed the old "
              "root must install this one." in renewed, "--new-authority: %r" % renewed)

        r = ws.run("--list", "--new-authority")
        check(r.returncode == 2 and b"go with '--serve'" in r.stderr,
              "--new-authority without --serve: %r" % r.stderr)
    finally:
        ws.cleanup()
    finish("https_test")


if __name__ == "__main__":
    main()
