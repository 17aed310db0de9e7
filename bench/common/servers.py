"""The test servers of tests/servers/mail-servers (Dovecot and aiosmtpd on free ports of 127.0.0.1), their
mailboxes, and the account of a program folder that names them."""

import os
import subprocess

from .paths import MAIL_SERVERS


class MailServers:
    """Started at once; `v` holds their values (MAIL_ROOT, PASSWORD, POP3_PORT, SMTP_AUTH_PORT, CA_FILE ...)."""

    def __init__(self, work, state="servers.env", quiet=False):
        self.state = os.path.join(work, state)
        subprocess.run([MAIL_SERVERS, "start", self.state], check=True,
                       stdout=subprocess.DEVNULL if quiet else None)
        self.v = dict(line.rstrip("\n").split("=", 1) for line in open(self.state) if "=" in line)

    def stop(self, quiet=False):
        quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) if quiet else {}
        subprocess.run([MAIL_SERVERS, "stop", self.state], **quiet)

    def mailbox(self, user):
        return os.path.join(self.v["MAIL_ROOT"], user, "Maildir")

    def make_mailbox(self, user):
        """USER's maildir, its folders made (not yet owned: see own)."""
        box = self.mailbox(user)
        for sub in ("", "new", "cur", "tmp"):
            os.makedirs(os.path.join(box, sub), exist_ok=True)
        return box

    def own(self, top):
        """Gives `top` (a file, or a folder and all below it) to the mail user: Dovecot runs no mail process
        as root, so under root the mail must belong to its mail user."""
        if os.geteuid() != 0:
            return
        uid, gid = int(self.v["MAIL_UID"]), int(self.v["MAIL_GID"])
        if not os.path.isdir(top):
            os.chown(top, uid, gid)
            return
        for folder, _, files in os.walk(top):
            for p in [folder] + [os.path.join(folder, f) for f in files]:
                os.chown(p, uid, gid)

    def account(self, user, name, interval, label, smtp_port=None):
        """SYSTEM_F\\MAIL_DATA.txt for USER's mailbox: POP3 on the plain port, which the mail component
        secures with STARTTLS, and the SMTP port with AUTH (or `smtp_port`)."""
        lines = ["127.0.0.1", name, "me@example.jp", "127.0.0.1", user, self.v["PASSWORD"],
                 str(smtp_port or self.v["SMTP_AUTH_PORT"]), self.v["POP3_PORT"], str(interval), label]
        return ("\r\n".join(lines) + "\r\n").encode("cp932")
