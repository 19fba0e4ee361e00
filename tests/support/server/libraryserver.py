#!/usr/bin/env python3
"""A sound-library server for the tests, on a loopback port only.

Serves the files below --root, plus a few paths that misbehave on purpose:
  /_status/<code>          that status with a short body (none for 204 and 304)
  /_redirect/<n>/<path>    a 302 chain of n steps ending at /<path>
  /_loop                   a redirect to itself
  /_stall                  headers and 10 bytes of a 1000-byte body, then nothing
  /_short/<sent>/<total>   the first <sent> bytes of a <total>-byte body, then the
                           connection is closed
  /_drip/<total>/<ms>      a <total>-byte body, one byte every <ms> milliseconds
  /_hold/<sent>/<total>/<token>
                           the first <sent> bytes of a <total>-byte body, the rest once
                           the file <token> appears in --control
  /_goto?<location>        a redirect to <location>, whatever its scheme
  /_large/<bytes>          a body of that many bytes
  /_html                   a 200 HTML page
  /_empty                  a 200 empty body
Every request's path, exactly as sent, is appended to --log. The chosen port is printed
on the first line of standard output once the server listens.
"""
import argparse
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse

stopping = threading.Event()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, code, body, content_type="application/octet-stream"):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        with open(self.server.log_path, "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        path = urllib.parse.unquote(self.path.split("?", 1)[0])
        parts = path.strip("/").split("/")
        if parts[0] == "_status":
            code = int(parts[1])
            if code in (204, 304):
                self.send_response(code)
                self.end_headers()
            else:
                self.send_body(code, b"status page\n", "text/plain")
        elif parts[0] == "_redirect":
            steps = int(parts[1])
            rest = "/".join(parts[2:])
            self.redirect(f"/_redirect/{steps - 1}/{rest}" if steps > 1 else "/" + rest)
        elif parts[0] == "_loop":
            self.redirect("/_loop")
        elif parts[0] == "_stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"x" * 10)
            self.wfile.flush()
            stopping.wait()
        elif parts[0] == "_short":
            sent, total = int(parts[1]), int(parts[2])
            self.send_response(200)
            self.send_header("Content-Length", str(total))
            self.end_headers()
            self.wfile.write(b"S" * sent)
            self.wfile.flush()
            self.close_connection = True
        elif parts[0] == "_drip":
            total, interval = int(parts[1]), int(parts[2]) / 1000
            self.send_response(200)
            self.send_header("Content-Length", str(total))
            self.end_headers()
            for _ in range(total):
                self.wfile.write(b"d")
                self.wfile.flush()
                if stopping.wait(interval):
                    return
        elif parts[0] == "_hold":
            sent, total, token = int(parts[1]), int(parts[2]), parts[3]
            self.send_response(200)
            self.send_header("Content-Length", str(total))
            self.end_headers()
            self.wfile.write(b"H" * sent)
            self.wfile.flush()
            release = os.path.join(self.server.control, token)
            while not os.path.exists(release):
                if stopping.wait(0.01):
                    return
            self.wfile.write(b"H" * (total - sent))
        elif parts[0] == "_goto":
            self.redirect(urllib.parse.unquote(self.path.split("?", 1)[1]))
        elif parts[0] == "_large":
            size = int(parts[1])
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            chunk = b"L" * 65536
            while size > 0 and self.command != "HEAD":
                self.wfile.write(chunk[:size])
                size -= min(size, len(chunk))
        elif parts[0] == "_html":
            self.send_body(200, b"<!DOCTYPE html><html><body>Maintenance</body></html>\n",
                           "text/html")
        elif parts[0] == "_empty":
            self.send_body(200, b"")
        else:
            local = os.path.realpath(os.path.join(self.server.root, *parts))
            if not local.startswith(self.server.root + os.sep) or not os.path.isfile(local):
                self.send_body(404, b"not found\n", "text/plain")
                return
            with open(local, "rb") as f:
                self.send_body(200, f.read())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--control", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    # Clients that refuse the certificate or hang up early are part of the tests.
    server.handle_error = lambda request, address: None
    server.root = os.path.realpath(args.root)
    server.log_path = args.log
    server.control = args.control
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        # The handshake runs in the request's thread, so a client that gives up on the
        # certificate never blocks the listener.
        server.socket = context.wrap_socket(server.socket, server_side=True,
                                            do_handshake_on_connect=False)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        stopping.set()


if __name__ == "__main__":
    sys.exit(main())
