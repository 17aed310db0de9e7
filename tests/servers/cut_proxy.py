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
  "end-refused"  keeps the end from the server and answers the client "554" itself, then closes
                 ("end-refused:451 ..." answers that line instead);
  "data-cut"     closes the connection, the server's side first, once CUT_AFTER_BYTES bytes of the
                 mail data have passed: the server never has the end of the mail;
  "data-read"    passes CUT_AFTER_BYTES bytes of the mail data to the server, reads the rest and its
                 end without passing them on, then closes: the relay's system acknowledged the end,
                 the server never had it;
  "after:WORD"   passes the client's command that begins with WORD and the server's whole reply to
                 it, then closes the connection (after:STARTTLS, after:DATA for a cut after the 354).
A mode after "tight:" ("tight:data-cut") takes the client's bytes with the least receive buffer the
system allows, so that its system acknowledges little more than the relay has read.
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
    the mail data is to be dropped, whether the client's command of an "after:" mode has passed."""

    def __init__(self):
        self.drop_reply = threading.Event()
        self.command_passed = threading.Event()
        self.cut = threading.Event()


def reply_ended(reply):
    """Whether the server's reply so far holds its last line ("250 OK", a code and a blank)."""
    for line in reply.split(b"\r\n")[:-1]:
        if len(line) >= 4 and line[:3].isdigit() and line[3:4] == b" ":
            return True
    return False


def from_server(server, client, limit, mode, session=None):
    sent = 0
    reply = b""  # of the server to the command of an "after:" mode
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
            if session and session.command_passed.is_set():
                reply += data
                if reply_ended(reply):
                    break
    except OSError:
        pass
    close(server, client)
    if session:
        session.cut.set()


def from_client(client, server, mode, limit=0, session=None):
    word = mode[3:].encode() if mode.startswith("at:") else None
    after = mode[6:].encode() if mode.startswith("after:") else None
    tail = b""          # the last bytes the client sent, where a word may begin
    passed = 0          # the bytes of the client passed on before this read
    data_start = None   # where the mail data begins in what the client sent
    try:
        while True:
            data = client.recv(65536)
            if not data or (word and data.upper().startswith(word)):
                break
            if after and data.upper().startswith(after):
                session.command_passed.set()
                server.sendall(data)
                # Nothing more is read: what the client sends now only its system takes, and the cut
                # comes with the server's reply.
                session.cut.wait(600)
                break
            if session and not after:
                window = tail + data
                at = passed - len(tail)  # where the window begins
                if data_start is None and b"DATA\r\n" in window.upper():
                    data_start = at + window.upper().index(b"DATA\r\n") + 6
                if data_start is not None:
                    if mode in ("data-cut", "data-read") and passed + len(data) - data_start >= limit:
                        server.sendall(data[:max(0, data_start + limit - passed)])
                        if mode == "data-read":
                            # The rest and its end are read, and so acknowledged, and go nowhere; the
                            # server's side stays open until then, so that nothing closes the client's
                            # side before.
                            last = window[max(0, data_start - at):]
                            while END not in last:
                                more = client.recv(65536)
                                if not more:
                                    break
                                last = last[-8:] + more
                        close(server)
                        break
                    if window.find(END, max(0, data_start - at - 2)) >= 0:
                        if mode.startswith("end-refused"):
                            line = mode[12:] or "554 5.6.0 Refused by the relay"
                            client.sendall(line.encode() + b"\r\n")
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
    if mode.startswith("tight:"):
        mode = mode[6:]
        # Taken by each connection it accepts: the system raises it to its least.
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(port_file + ".tmp", port_file)
    threading.Timer(600, lambda: os._exit(0)).start()
    while True:
        client, _ = listener.accept()
        server = socket.create_connection(("127.0.0.1", target_port))
        smtp = mode in ("end-cut", "end-stall", "data-cut", "data-read") or mode.startswith(("end-refused", "after:"))
        session = Session() if smtp else None
        threading.Thread(target=from_server, args=(server, client, limit, mode, session), daemon=True).start()
        threading.Thread(target=from_client, args=(client, server, mode, limit, session), daemon=True).start()


if __name__ == "__main__":
    main()
