#!/usr/bin/python3
"""Opens every window of the program as a user does, on a screen of its own, and records where each opens.

    walk.py BUILD SCREEN DESKTOP OUT [BIN]

BUILD    a build folder; the program folder is laid out from it as tools/run does, and the program is
         BIN/talvenor (default BUILD/bin: a copy lets the build change meanwhile)
SCREEN   the screen's size, e.g. 1024x768
DESKTOP  bare    no window manager (no frames, no panel)
         openbox openbox, its frames, no panel
         panels  openbox with a panel of 24 pixels above and one of 40 below (the work area less them)
         panel   openbox with a panel of 40 pixels below only
OUT      a folder for the records (windows.tsv: one line per window) and the screenshots

The X display is WALK_DISPLAY (default :76); with WALK_SHOTS set, the screen is shot as each window
is recorded. Each step clicks or types through xdotool, then waits for
the windows it opens and records each: its caption, its inside and its frame as the X server and the
window manager (_NET_FRAME_EXTENTS) have them. Windows are closed as the desktop asks a window to
close (WM_DELETE_WINDOW), so the walk runs without a window manager too; a question that closing
raises is recorded as a message box and answered with its default button.
"""
import os
import shutil
import signal
import subprocess
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", ".."))
from common.paths import lay_out_shipped  # noqa: E402

DISPLAY = os.environ.get("WALK_DISPLAY", ":76")
PANEL_TOP, PANEL_BOTTOM = 24, 40
MAIN_CLIENT_HEIGHT = 714  # the main window's drawing surface; its inside adds the menu bar above it
MENU_BAR_HEIGHT = 18  # as Qt draws it here; a main window shortened to fit its work area tells it not

MAIL = (b"From: Hanako Yamada <hanako@example.jp>\r\nTo: taro@example.jp\r\nSubject: hello\r\n"
        b"Date: Tue, 1 Dec 2026 10:00:00 +0900\r\nMessage-ID: <walk-1@example.jp>\r\n"
        b"Content-Type: text/plain; charset=us-ascii\r\n\r\nline 1\r\nline 2\r\n")
# An account whose servers are on this machine, on a port nobody listens on: a receive fails at once.
ACCOUNT = ["127.0.0.1", "Taro", "taro@example.jp", "127.0.0.1", "taro", "secret", "1", "1", "180",
           "TALVENOR MAILER"]
KEPT = ["TO:jiro@example.jp", "FROM:Taro<taro@example.jp>", "SUBJECT:kept", "kept line", "FILE:", "MAIL_END"]

# The main window's menu bar: where each menu's caption stands (x within the bar).
MENU_X = {"ファイル": 28, "フォルダ": 85, "アカウント情報": 157, "アドレス帳": 233,
          "転送(返信)拒否アドレス帳": 340, "優先的返信拒否アドレス帳": 488, "特定差出人アドレス帳": 626,
          "タルベノール設定": 740}


def run(*argv, **kw):
    return subprocess.run(list(argv), check=True, **kw)


class Desktop:
    def __init__(self, screen, kind, folder):
        self.procs = []
        self.env = dict(os.environ, DISPLAY=DISPLAY)
        self.procs.append(subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", screen + "x24", "-nolisten", "tcp"],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        for _ in range(100):
            try:
                self.d = display.Display(DISPLAY)
                break
            except Exception:
                time.sleep(0.05)
        self.root = self.d.screen().root
        self.width, self.height = (int(v) for v in screen.split("x"))
        self.area_seen = (0, 0, self.width, self.height)
        if kind != "bare":
            rc = os.path.join(folder, "rc.xml")
            text = open("/etc/xdg/openbox/rc.xml").read()
            if kind in ("panels", "panel"):
                text = text.replace("<top>0</top>", "<top>%d</top>" % (PANEL_TOP if kind == "panels" else 0), 1)
                text = text.replace("<bottom>0</bottom>", "<bottom>%d</bottom>" % PANEL_BOTTOM, 1)
            open(rc, "w").write(text)
            self.procs.append(subprocess.Popen(["openbox", "--config-file", rc], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            atom = self.d.intern_atom("_NET_SUPPORTING_WM_CHECK")
            for _ in range(100):
                if self.root.get_full_property(atom, Xatom.WINDOW):
                    break
                time.sleep(0.05)
            # The program reads the work area as it starts: the panels' margins must be in it by then.
            panels = {"panels": PANEL_TOP + PANEL_BOTTOM, "panel": PANEL_BOTTOM}.get(kind, 0)
            for _ in range(200):
                if self.work_area()[3] == self.height - panels:
                    break
                time.sleep(0.05)
            time.sleep(0.5)

    def work_area(self):
        p = self.root.get_full_property(self.d.intern_atom("_NET_WORKAREA"), Xatom.CARDINAL)
        if p and len(p.value) >= 4:
            return tuple(int(v) for v in p.value[:4])
        return (0, 0, self.width, self.height)

    def windows(self):
        """The program's shown top-level windows (no menus): id -> record."""
        found = {}

        def visit(w, depth):
            try:
                children = w.query_tree().children
            except Exception:
                return
            for c in children:
                try:
                    a = c.get_attributes()
                    cls = c.get_wm_class()
                except Exception:
                    continue
                if a.map_state == X.IsViewable and not a.override_redirect and cls and cls[0] == "talvenor":
                    found[c.id] = self.record(c)
                elif depth < 2:
                    visit(c, depth + 1)

        visit(self.root, 0)
        return {k: v for k, v in found.items() if v}

    def record(self, w):
        try:
            g = w.get_geometry()
            t = w.translate_coords(self.root, 0, 0)
            name = w.get_full_property(self.d.intern_atom("_NET_WM_NAME"), self.d.intern_atom("UTF8_STRING"))
            ext = w.get_full_property(self.d.intern_atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
        except Exception:
            return None
        left, right, top, bottom = (int(v) for v in ext.value) if ext and len(ext.value) == 4 else (0, 0, 0, 0)
        x, y = -t.x, -t.y
        caption = name.value.decode("utf-8", "replace") if name else ""
        return {"id": w.id, "caption": caption, "inside": (x, y, g.width, g.height),
                "outer": (x - left, y - top, g.width + left + right, g.height + top + bottom)}

    def close(self, wid):
        w = self.d.create_resource_object("window", wid)
        protocols = self.d.intern_atom("WM_PROTOCOLS")
        ev = event.ClientMessage(window=w, client_type=protocols,
                                 data=(32, [self.d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        w.send_event(ev)
        self.d.flush()

    def xdotool(self, *args):
        subprocess.run(["xdotool", *[str(a) for a in args]], env=self.env, stderr=subprocess.DEVNULL)

    def answer(self, wid):
        """The default button of a box: Return, with the keyboard given to the box first."""
        self.xdotool("windowfocus", wid)
        time.sleep(0.2)
        self.xdotool("key", "Return")

    def click(self, x, y, double=False):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", *(["--repeat", "2", "--delay", "80"] if double else []), "1")

    def shot(self, path):
        run("import", "-window", "root", path, env=self.env)

    def stop(self):
        for p in reversed(self.procs):
            p.terminate()
            p.wait()


class Walk:
    def __init__(self, desktop, out, label):
        self.desk = desktop
        self.out = out
        self.label = label
        self.rows = []
        self.seen = set()

    def wait_new(self, timeout=6.0, settle=1.2, want=1):
        """The windows shown since the last look, once they have stayed where they are for a while."""
        deadline = time.time() + timeout
        new = {}
        while time.time() < deadline:
            now = self.desk.windows()
            new = {k: v for k, v in now.items() if k not in self.seen}
            if len(new) >= want:
                break
            time.sleep(0.1)
        if not new:
            return []
        time.sleep(settle)  # the window manager frames it, the program moves it where it belongs
        now = self.desk.windows()
        return [now[k] for k in new if k in now]

    def note(self, what, found):
        area = self.desk.work_area()
        for r in found:
            self.seen.add(r["id"])
            x, y, w, h = r["outer"]
            on = (x >= area[0] and y >= area[1] and x + w <= area[0] + area[2] and y + h <= area[1] + area[3])
            self.rows.append([what, r["caption"], *r["outer"], *r["inside"], "yes" if on else "NO"])
            print(self.label, *self.rows[-1], sep="\t", file=sys.stderr)
            if os.environ.get("WALK_SHOTS"):
                self.desk.shot(os.path.join(self.out, "%02d %s.png" % (len(self.rows), what)))
        if not found:
            self.rows.append([what, "(nothing shown)"] + [""] * 9)
        return found[0] if found else None

    def forget_gone(self):
        self.seen &= set(self.desk.windows())

    def close(self, r, answer_box=None, button=None):
        """Closes a window (with its close box, or the button at `button` in its inside); a box its
        closing raises is recorded and answered with Return."""
        if not r:
            return
        if button:
            self.desk.click(r["inside"][0] + button[0], r["inside"][1] + button[1])
        else:
            self.desk.close(r["id"])
        # Until the window is gone or a box stands in its way: a loaded machine raises it late. The
        # main window made anew (as wide as the screen's program) is no box.
        box, deadline = [], time.time() + 10
        while time.time() < deadline:
            now = self.desk.windows()
            new = [v for k, v in now.items() if k not in self.seen and v["inside"][2] < 1000]
            if new:
                time.sleep(0.5)
                box = [self.desk.windows().get(new[0]["id"], new[0])]
                break
            if r["id"] not in now:
                break
            time.sleep(0.1)
        if box:
            self.note(answer_box or "message box (closing)", box)
            self.desk.answer(box[0]["id"])
        time.sleep(0.6)
        self.forget_gone()


def lay_out(build, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    lay_out_shipped(build, folder)
    os.makedirs(os.path.join(folder, "JUSINBOX"), exist_ok=True)
    open(os.path.join(folder, "JUSINBOX", "20261201_100000.eml"), "wb").write(MAIL)
    open(os.path.join(folder, "SYSTEM_F", "MAIL_DATA.txt"), "wb").write(("\r\n".join(ACCOUNT) + "\r\n").encode())
    os.makedirs(os.path.join(folder, "SYSTEM_F", "BADSOU"), exist_ok=True)
    open(os.path.join(folder, "SYSTEM_F", "BADSOU", "20261201100000_DEL_SOUSIN.txt"), "wb").write(
        ("\r\n".join(KEPT) + "\r\n").encode())


def main():
    # Stopped (the run stopped), the walk still takes down its X server and program.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    build, screen, kind, out = sys.argv[1:5]
    binaries = sys.argv[5] if len(sys.argv) > 5 else os.path.join(build, "bin")
    os.makedirs(out, exist_ok=True)
    folder = os.path.join("/tmp", "window-walk", os.path.basename(out.rstrip("/")), "program")
    lay_out(build, folder)
    desk = Desktop(screen, kind, os.path.dirname(folder))
    walk = Walk(desk, out, screen + " " + kind)
    env = dict(desk.env, TALVENOR_PROGRAM_DIR=folder)
    program = subprocess.Popen([os.path.join(binaries, "talvenor")], cwd=folder, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        steps(walk, desk)
    except Exception as e:  # what was walked is kept
        walk.rows.append(["(walk stopped)", repr(e)] + [""] * 9)
    finally:
        program.terminate()
        try:
            program.wait(5)
        except subprocess.TimeoutExpired:
            program.kill()
        desk.stop()
    with open(os.path.join(out, "windows.tsv"), "w") as f:
        f.write("work area\t%d,%d %dx%d\n" % desk.area_seen)
        for row in walk.rows:
            f.write("\t".join(str(v) for v in row) + "\n")


def steps(walk, desk):
    # The start: the splash, then the main window.
    deadline = time.time() + 20
    main = None
    while time.time() < deadline and not main:
        for r in desk.windows().values():
            if r["id"] in walk.seen:
                continue
            if r["caption"].startswith("タルベノールメーラー"):
                main = r
            elif r["inside"][2:] == (506, 152):
                walk.note("progress (splash at the start)", [r])
        time.sleep(0.05)
    time.sleep(1.5)
    desk.area_seen = desk.work_area()

    main_size = None

    def main_window():
        # Found by its caption and size (the answering settings have the caption too): Qt makes a
        # window anew when its kind changes (kept on top or not).
        nonlocal main_size
        for r in desk.windows().values():
            if r["caption"].startswith("タルベノールメーラー") and main_size in (None, r["inside"][2:]):
                walk.seen.add(r["id"])
                main_size = r["inside"][2:]
                return r
        return None

    main = main_window()
    walk.note("main", [main] if main else [])
    if not main:
        return
    mx, my = main["inside"][:2]
    # The menu bar above the drawing surface. The points clicked below lie above the lists, or on
    # buttons tall enough to be hit where the lists gave up height above them.
    bar = main["inside"][3] - MAIN_CLIENT_HEIGHT
    if bar < 0 or main["inside"][3] < MAIN_CLIENT_HEIGHT + MENU_BAR_HEIGHT:
        bar = MENU_BAR_HEIGHT

    # Where the main window is shorter than its surface, to fit the work area, its lists gave up
    # the height in proportion (258 and 216), the receive list a pixel more where it does not divide:
    # what lies below the receive list moved up by its share.
    given = max(0, MAIN_CLIENT_HEIGHT + bar - main["inside"][3])
    receive_list_share = given - given * 216 // 474

    def at_main(x, y):
        return mx + x, my + bar + y - (receive_list_share if y > 114 + 258 else 0)

    def main_menu(caption, downs=0):
        desk.click(mx + MENU_X[caption], my + bar // 2)
        if downs:
            time.sleep(0.4)
            for _ in range(downs):
                desk.xdotool("key", "Down")
            desk.xdotool("key", "Return")

    def refresh_main():
        nonlocal mx, my
        r = main_window()
        if r:
            mx, my = r["inside"][:2]

    # The compose window, typed into at once; then the picker from it.
    desk.click(*at_main(222 + 66, 384 + 14))
    compose = walk.note("compose", walk.wait_new(settle=0.3))
    if compose:
        desk.xdotool("type", "--delay", "40", "taro@example.jp")
        time.sleep(1.0)
        compose = desk.windows().get(compose["id"], compose)
        walk.rows[-1][2:10] = [*compose["outer"], *compose["inside"]]
        cx, cy = compose["inside"][:2]
        send = (cx + 768, cy + 12, 156, 54)
        on = send[0] >= 0 and send[1] >= 0 and send[0] + send[2] <= desk.width and send[1] + send[3] <= desk.height
        walk.rows.append(["compose: 送信 button", "", *send, *send, "yes" if on else "NO"])
        desk.shot(os.path.join(walk.out, "compose-typed.png"))
        desk.click(cx + 18 + 54, cy + 12 + 13)
        picker = walk.note("picker", walk.wait_new())
        walk.close(picker)
        walk.close(desk.windows().get(compose["id"], compose), "message box (abandon the mail?)")
    refresh_main()

    # A mail of the receive list: the viewer (double click), the source (a row, then 詳細).
    desk.click(*at_main(200, 114 + 9), double=True)
    walk.close(walk.note("viewer", walk.wait_new()))
    refresh_main()
    desk.click(*at_main(200, 114 + 9))
    desk.click(*at_main(528 + 45, 54 + 14))
    walk.close(walk.note("source", walk.wait_new()))
    refresh_main()

    desk.click(*at_main(936 + 36, 54 + 14))
    walk.close(walk.note("trash", walk.wait_new()))
    refresh_main()
    for i, name in enumerate(["JOB", "PRIVATE", "HOBBY", "その他"]):
        main_menu("フォルダ", i + 1)
        walk.close(walk.note("folder " + name, walk.wait_new()))
        refresh_main()

    for caption, what in [("アカウント情報", "account"), ("アドレス帳", "address book"),
                          ("転送(返信)拒否アドレス帳", "reject book"), ("優先的返信拒否アドレス帳", "reply-reject book"),
                          ("特定差出人アドレス帳", "sender book")]:
        main_menu(caption)
        walk.close(walk.note(what, walk.wait_new()))
        refresh_main()

    main_menu("タルベノール設定")
    settings = walk.note("answering settings", walk.wait_new())
    if settings:
        sx, sy = settings["inside"][:2]
        # Below the spam words' list (132 high, the preview 96), as the fit moved it: its share, at
        # most the 18 pixels between the button beside it and the check boxes below.
        given = max(0, 738 - settings["inside"][3])
        desk.click(sx + 870 + 60, sy + 324 + 11 - min(18, given - given * 96 // 228))
        # The editor has no close box: 戻る takes the user back.
        walk.close(walk.note("reply-text editor", walk.wait_new()), "message box (back?)", (18 + 81, 516 + 30))
        if settings["id"] in desk.windows():
            walk.close(settings)
    refresh_main()

    desk.click(*at_main(372 + 63, 384 + 14))
    walk.close(walk.note("unsent list", walk.wait_new()))
    refresh_main()

    # The database rebuild: its question, then its progress window, then what it says at the end.
    main_menu("ファイル", 4)
    box = walk.note("message box (rebuild?)", walk.wait_new(settle=0.5))
    if box:
        desk.answer(box["id"])
        progress_and_boxes(walk, desk, "rebuild")
    refresh_main()

    # A receive from a server that is not there: its progress window, then what it says.
    desk.click(*at_main(222 + 66, 54 + 14))
    progress_and_boxes(walk, desk, "receive")
    desk.shot(os.path.join(walk.out, "end.png"))


def progress_and_boxes(walk, desk, what, seconds=8):
    """Records the progress window of a job (506 x 152) as soon as it shows, and each box the job
    raises, which is answered, until nothing new has come for a while."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = walk.wait_new(timeout=1.0, settle=0.0)
        for r in found:
            if r["inside"][2:] == (506, 152):
                walk.note("progress (%s)" % what, [r])
                continue
            time.sleep(0.5)
            r = desk.windows().get(r["id"], r)
            walk.note("message box (%s)" % what, [r])
            desk.answer(r["id"])
            deadline = time.time() + 2
        walk.forget_gone()


if __name__ == "__main__":
    main()
