"""A plain static web server for one folder, on 127.0.0.1 at a free port, in a thread. It may put
a script of the tests first into each HTML page it sends (head_script)."""

import functools
import http.server
import io
import os
import threading


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
    }

    def __init__(self, *args, head_script="", **kwargs):
        self.head_script = head_script
        super().__init__(*args, **kwargs)

    def log_message(self, *_):
        pass

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not (self.head_script and path.endswith(".html") and os.path.isfile(path)):
            return super().send_head()
        with open(path, "rb") as page:
            body = page.read()
        script = b"<script>" + self.head_script.encode() + b"</script>"
        at = body.find(b"<head>")
        at = 0 if at < 0 else at + len(b"<head>")
        body = body[:at] + script + body[at:]
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)


class SiteServer:
    """Serves `folder` while the `with` block runs; `url(path)` gives an address on it."""

    def __init__(self, folder, head_script=""):
        handler = functools.partial(
            _QuietHandler, directory=str(folder), head_script=head_script
        )
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._server.daemon_threads = True
        self.port = self._server.server_address[1]
        self.origin = f"http://127.0.0.1:{self.port}"
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def url(self, path="/"):
        return self.origin + path

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *_):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join()
