"""A TCP relay on a free port of 127.0.0.1 between a client and a local server, that breaks the
connection in the middle of a session:

    cut_proxy.py TARGET_PORT CUT_AFTER_BYTES PORT_FILE [MODE]

MODE "cut" (the default) closes the connection once the server has sent CUT_AFTER_BYTES bytes
through it; "stall" keeps it open instead and passes nothing more, a server gone silent;
"at:WORD" removes "STLS" from the server's capabilities, so the session stays in plain text, and
closes the connection when the client sends a command that begins with WORD (before the server
sees it). The modes of an SMTP session in plain text watch the end of the mail data ("." alone on
its line) that the client sends:
  "end-cut"      passes the end to the server, which takes the mail, and closes the connection
                 before the client has the server's reply (the server's reply is dropped);
  "end-stall"    the same, but keeps the connection open and silent: the client's wait times out;
  "end-refused"  keeps the end from the server and answers the client "554" itself, then closes;
  "data-cut"     closes the connection, the server's side first, once CUT_AFTER_BYTES bytes of the
                 mail data have passed: the server never has the end of the mail.
The port it listens on is written to PORT_FILE once it accepts connections. It runs until
it is stopped, and stops by itself after ten minutes.
"""
import os
import socket
import sys
import threading


def close(*sockets):
    for s in sockets:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        s.close()


END = b"\r\n.\r\n"


class Session:
    """What the two directions of one SMTP connection share: whether the server's reply to the end of
    the mail data is to be dropped."""

    def __init__(self):
        self.drop_reply = threading.Event()


def from_server(server, client, limit, mode, session=None):
    sent = 0
    try:
        while mode != "cut" or sent < limit:
            want = 65536 if mode != "cut" else min(65536, limit - sent)
            data = server.recv(want)
            if not data:
                break
            if session and session.drop_reply.is_set():
                # The server has taken the mail; the client never hears it.
                if mode == "end-stall":
                    threading.Event().wait(600)
                break
            if mode.startswith("at:"):
                data = data.replace(b"STLS\r\n", b"")
            client.sendall(data)
            sent += len(data)
            if mode == "stall" and sent >= limit:
                threading.Event().wait(600)
    except OSError:
        pass
    close(server, client)


def from_client(client, server, mode, limit=0, session=None):
    word = mode[3:].encode() if mode.startswith("at:") else None
    tail = b""          # the last bytes the client sent, where a word may begin
    passed = 0          # the bytes of the client passed on before this read
    data_start = None   # where the mail data begins in what the client sent
    try:
        while True:
            data = client.recv(65536)
            if not data or (word and data.upper().startswith(word)):
                break
            if session:
                window = tail + data
                at = passed - len(tail)  # where the window begins
                if data_start is None and b"DATA\r\n" in window.upper():
                    data_start = at + window.upper().index(b"DATA\r\n") + 6
                if data_start is not None:
                    if mode == "data-cut" and passed + len(data) - data_start >= limit:
                        server.sendall(data[:max(0, data_start + limit - passed)])
                        close(server)
                        break
                    if window.find(END, max(0, data_start - at - 2)) >= 0:
                        if mode == "end-refused":
                            client.sendall(b"554 5.6.0 Refused by the relay\r\n")
                            break
                        session.drop_reply.set()
                tail = window[-8:]
                passed += len(data)
            server.sendall(data)
    except OSError:
        pass
    close(server, client)


def main():
    target_port, limit, port_file = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    mode = sys.argv[4] if len(sys.argv) > 4 else "cut"
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(port_file + ".tmp", port_file)
    threading.Timer(600, lambda: os._exit(0)).start()
    while True:
        client, _ = listener.accept()
        server = socket.create_connection(("127.0.0.1", target_port))
        session = Session() if mode in ("end-cut", "end-stall", "end-refused", "data-cut") else None
        threading.Thread(target=from_server, args=(server, client, limit, mode, session), daemon=True).start()
        threading.Thread(target=from_client, args=(client, server, mode, limit, session), daemon=True).start()


if __name__ == "__main__":
    main()
