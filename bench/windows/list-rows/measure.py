#!/usr/bin/python3
"""Which rows of each list show whole, through the real windows on one screen and desktop.

    measure.py BUILD SCREEN PANEL OUT [BIN]

BUILD   a build folder: the program folder is laid out from its shipped files, and the program is
        BIN/talvenor (default BUILD/bin)
SCREEN  e.g. 1024x768
PANEL   none, bottom, top or left: openbox with a margin of 40 pixels there (48 at the left), which
        makes the work area it announces smaller, as a panel does
OUT     a folder for rows.tsv and a screenshot of each step

The program folder holds a day's receive (39 mails), 12 sent mails, 30 unsent ones, 30 received mails
in the trash, 16 in the JOB folder and 6 in the PRIVATE folder, and 12 sent mails in each of them; the POP3 server (Dovecot on
127.0.0.1, tests/servers/mail-servers) holds 2 more. The steps: the start; a receive (受信) of the 2;
the trash, the JOB and PRIVATE folder windows and the unsent list, each opened and closed; an exit
and a start again. After each, every list shown is read through the accessibility bus (rows.py):
one line a list in rows.tsv, the step first. Run it under dbus-run-session (bench/windows/list-rows/run
does).
"""
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", ".."))
import rows  # noqa: E402
from common.paths import lay_out_shipped  # noqa: E402
from common.servers import MailServers  # noqa: E402

DISPLAY = os.environ.get("LIST_ROWS_DISPLAY", ":247")
MARGINS = {"none": {}, "bottom": {"bottom": 40}, "top": {"top": 40}, "left": {"left": 48}}


def sh(*argv, **kw):
    return subprocess.run(list(argv), check=True, **kw)


def eml(n, when, subject):
    return ("From: Hanako Yamada <hanako@example.jp>\r\nTo: taro@example.jp\r\nSubject: %s\r\n"
            "Date: %s +0900\r\nMessage-ID: <rows-%s@example.jp>\r\n"
            "Content-Type: text/plain; charset=us-ascii\r\n\r\nline\r\n" % (subject, when, n)).encode()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "wb").write(data)


def lay_out(prog, build, pop3, smtp, password):
    lay_out_shipped(build, prog)
    j = lambda *p: os.path.join(prog, *p)  # noqa: E731
    for i in range(1, 40):
        write(j("JUSINBOX", "20261201_10%02d00_%04d.eml" % (i, i)),
              eml("r%d" % i, "Tue, 1 Dec 2026 10:%02d:00" % i, "received %d" % i))
    sent = lambda i: ("DATE:2026/12/01 11:%02d:00\r\nFROM:Taro <taro@example.jp>\r\nTO:jiro@example.jp\r\n"  # noqa: E731
                      "SUBJECT:sent %d\r\nBODY:\r\n\r\nline\r\nFILE:\r\n" % (i, i)).encode("ascii")
    for i in range(1, 13):
        write(j("SOUSINBOX", "20261201_11%02d00_%04d.txt" % (i, i)), sent(i))
    for i in range(1, 31):
        write(j("SYSTEM_F", "BADSOU", "202612011200%02d_DEL_SOUSIN.txt" % i),
              ("TO:jiro@example.jp\r\nFROM:Taro<taro@example.jp>\r\nSUBJECT:unsent %d\r\nline\r\nFILE:\r\n"
               "MAIL_END\r\n" % i).encode("ascii"))
    # More received mails than the trash's list holds on any screen; in JOB as many as its list holds
    # whole where the window fits but not where it gives up height; in PRIVATE fewer than any holds.
    folders = ((os.path.join("GOMIBAKO"), 30), (os.path.join("SYSTEM_F", "FORDA_FO", "JOB"), 16),
               (os.path.join("SYSTEM_F", "FORDA_FO", "PRIVATE"), 6))
    for place, count in folders:
        for i in range(1, count + 1):
            write(j(place, "JUSIN_FO", "20261130_09%02d00_%04d.eml" % (i, i)),
                  eml("%s%d" % (os.path.basename(place), i), "Mon, 30 Nov 2026 09:%02d:00" % i, "kept %d" % i))
        for i in range(1, 13):
            write(j(place, "SOUSIN_FO", "20261130_08%02d00_%04d.txt" % (i, i)), sent(i))
    account = ["127.0.0.1", "Taro", "taro@example.jp", "127.0.0.1", "taro", password, str(smtp), str(pop3), "180",
               "TALVENOR MAILER"]
    write(j("SYSTEM_F", "MAIL_DATA.txt"), "\r\n".join(account + [""]).encode("ascii"))


class Desktop:
    def __init__(self, screen, panel, folder):
        self.procs = [subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", screen + "x24", "-nolisten", "tcp"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
        os.environ["DISPLAY"] = DISPLAY
        for _ in range(100):
            if subprocess.run(["xdpyinfo"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.05)
        text = open("/etc/xdg/openbox/rc.xml").read()
        for side, px in MARGINS[panel].items():
            text = text.replace("<%s>0</%s>" % (side, side), "<%s>%d</%s>" % (side, px, side), 1)
        rc = os.path.join(folder, "rc.xml")
        open(rc, "w").write(text)
        self.procs.append(subprocess.Popen(["openbox", "--config-file", rc], stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL))
        time.sleep(1.5)
        self.procs.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(1)

    def stop(self):
        for p in reversed(self.procs):
            p.terminate()


def windows(name):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], capture_output=True, text=True)
    return out.stdout.split()


def wait(cond, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if cond():
            return True
        time.sleep(0.2)
    return False


def boxes_answered():
    """Answers the message boxes shown (their default button), as a user reading them would."""
    for _ in range(5):
        found = False
        for w in windows("."):
            g = subprocess.run(["xwininfo", "-id", w], capture_output=True, text=True).stdout
            size = [int(l.split()[-1]) for l in g.splitlines() if l.strip().startswith(("Width:", "Height:"))]
            if len(size) == 2 and 100 < size[0] < 700 and 60 < size[1] < 500:
                subprocess.run(["xdotool", "windowactivate", "--sync", w, "key", "Return"], stderr=subprocess.DEVNULL)
                time.sleep(0.6)
                found = True
        if not found:
            return


def origin(w):
    g = subprocess.run(["xwininfo", "-id", w], capture_output=True, text=True).stdout
    vals = {l.split(":")[0].strip(): l.split(":")[1].strip() for l in g.splitlines() if ":" in l}
    return int(vals["Absolute upper-left X"]), int(vals["Absolute upper-left Y"])


def main_window():
    """The main window: the largest window of its caption (a box may carry the caption too)."""
    best, area = None, 0
    for w in windows("^タルベノールメーラー"):
        g = subprocess.run(["xwininfo", "-id", w], capture_output=True, text=True).stdout
        size = [int(l.split()[-1]) for l in g.splitlines() if l.strip().startswith(("Width:", "Height:"))]
        if len(size) == 2 and size[0] * size[1] > area:
            best, area = w, size[0] * size[1]
    return best


class Run:
    def __init__(self, out, binary, prog):
        self.out, self.binary, self.prog = out, binary, prog
        self.table = open(os.path.join(out, "rows.tsv"), "w", encoding="utf-8")
        self.app = None

    def start(self):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", TZ="Asia/Tokyo")
        self.app = subprocess.Popen([self.binary], cwd=self.prog, env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        wait(lambda: main_window() is not None, 30)
        time.sleep(3)
        boxes_answered()
        time.sleep(1)

    def record(self, step):
        time.sleep(1)
        for line in rows.lines("talvenor"):
            self.table.write("%s\t%s\n" % (step, line))
        self.table.flush()
        subprocess.run(["import", "-window", "root", os.path.join(self.out, step + ".png")])

    def button(self, window, name):
        rows.press(window, name)
        time.sleep(1)

    def menu(self, downs):
        x, y = origin(main_window())
        subprocess.run(["xdotool", "mousemove", str(x + 85), str(y + 8), "click", "1"])
        time.sleep(0.8)
        subprocess.run(["xdotool", "key"] + ["Down"] * downs + ["Return"])
        time.sleep(2)

    def close(self, pattern):
        for w in windows(pattern):
            subprocess.run(["wmctrl", "-i", "-c", w])
        time.sleep(1.5)
        boxes_answered()

    def exit(self):
        subprocess.run(["wmctrl", "-i", "-c", main_window()])
        time.sleep(1.5)
        boxes_answered()
        try:
            self.app.wait(30)
        except subprocess.TimeoutExpired:
            self.app.kill()


def main():
    build, screen, panel, out = sys.argv[1:5]
    binary = os.path.join(sys.argv[5] if len(sys.argv) > 5 else os.path.join(build, "bin"), "talvenor")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    servers = MailServers(out, "servers", quiet=True)
    desktop = None
    try:
        cfg = servers.v
        box = servers.make_mailbox("taro")
        for i in (40, 41):
            write(os.path.join(box, "new", "rows%d.eml" % i), eml("r%d" % i, "Tue, 1 Dec 2026 12:%02d:00" % i,
                                                                   "received %d" % i))
        servers.own(os.path.dirname(box))
        os.environ["TALVENOR_CA_FILE"] = cfg["CA_FILE"]  # the servers' own CA: STARTTLS as with a real server
        prog = os.path.join(out, "prog")
        lay_out(prog, build, cfg["POP3_PORT"], cfg["SMTP_PORT"], cfg["PASSWORD"])
        desktop = Desktop(screen, panel, out)
        run = Run(out, binary, prog)
        run.start()
        run.record("start")
        done = os.path.join(prog, "SYSTEM_F", "T_IN_DONE.txt")
        open(done, "w").write("\r\n")
        run.button("タルベノールメーラー", "受  信")
        wait(lambda: open(done, "rb").read().startswith(b"DONE"), 60)
        time.sleep(3)
        boxes_answered()
        run.record("receive")
        run.button("タルベノールメーラー", "ごみ箱")
        wait(lambda: windows("^ごみ箱$"), 15)
        run.record("trash")
        run.close("^ごみ箱$")
        for downs, name in ((1, "ＪＯＢ"), (2, "ＰＲＩＶＡＴＥ")):
            run.menu(downs)
            wait(lambda: windows(name + "フォルダ"), 15)
            run.record(name)
            run.close(name + "フォルダ")
        run.button("タルベノールメーラー", "未送信メール")
        time.sleep(2)
        run.record("unsent")
        run.close("未送信")
        run.exit()
        run.start()
        run.record("restart")
        run.exit()
    finally:
        if desktop:
            desktop.stop()
        servers.stop(quiet=True)


if __name__ == "__main__":
    main()
