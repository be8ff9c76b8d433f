"""A WebSocket client for a browser's automation endpoint on loopback: text messages only, no
extensions, blocking calls. The tests may run under any Python 3, so the protocol's framing is
done here with the standard library alone."""

import base64
import os
import socket
import struct
import urllib.parse

TEXT, CLOSE, PING, PONG, CONTINUATION = 0x1, 0x8, 0x9, 0xA, 0x0


class WebSocketError(Exception):
    pass


class WebSocket:
    def __init__(self, url, timeout=30):
        parts = urllib.parse.urlsplit(url)
        if parts.scheme != "ws":
            raise WebSocketError(f"not a ws:// address: {url}")
        self._socket = socket.create_connection((parts.hostname, parts.port or 80), timeout)
        self._socket.settimeout(None)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (
            f"GET {parts.path or '/'} HTTP/1.1\r\nHost: {parts.netloc}\r\nUpgrade: websocket\r\n"
            f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n"
        )
        self._socket.sendall(request.encode())
        self._buffer = b""
        head = self._read_until(b"\r\n\r\n").decode(errors="replace")
        if not head.startswith("HTTP/1.1 101"):
            raise WebSocketError(f"{url}: {head.splitlines()[0] if head else 'no answer'}")

    def _read_until(self, end):
        while end not in self._buffer:
            self._fill()
        head, self._buffer = self._buffer.split(end, 1)
        return head

    def _fill(self):
        chunk = self._socket.recv(1 << 16)
        if not chunk:
            raise WebSocketError("the connection closed")
        self._buffer += chunk

    def _take(self, count):
        while len(self._buffer) < count:
            self._fill()
        data, self._buffer = self._buffer[:count], self._buffer[count:]
        return data

    def _send_frame(self, opcode, payload):
        length = len(payload)
        if length < 126:
            header = struct.pack("!BB", 0x80 | opcode, 0x80 | length)
        elif length < 1 << 16:
            header = struct.pack("!BBH", 0x80 | opcode, 0x80 | 126, length)
        else:
            header = struct.pack("!BBQ", 0x80 | opcode, 0x80 | 127, length)
        mask = os.urandom(4)  # a client masks every frame it sends
        masked = bytes(b ^ mask[k % 4] for k, b in enumerate(payload))
        self._socket.sendall(header + mask + masked)

    def send(self, text):
        self._send_frame(TEXT, text.encode())

    def receive(self):
        """The next whole text message; raises WebSocketError once the connection ends."""
        message = b""
        while True:
            first, second = self._take(2)
            opcode, length = first & 0x0F, second & 0x7F
            if length == 126:
                (length,) = struct.unpack("!H", self._take(2))
            elif length == 127:
                (length,) = struct.unpack("!Q", self._take(8))
            payload = self._take(length)  # a server never masks
            if opcode == PING:
                self._send_frame(PONG, payload)
            elif opcode == CLOSE:
                raise WebSocketError("the browser closed the connection")
            elif opcode in (TEXT, CONTINUATION):
                message += payload
                if first & 0x80:
                    return message.decode()

    def close(self):
        try:
            self._socket.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self._socket.close()
