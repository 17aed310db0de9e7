"""A window manager that frames windows late, as a busy desktop does, for tests of window places.

    slow_window_manager.py MODE DELAY_MS READY_FILE [TOP BOTTOM]

It frames every window with a border of 1 and a title bar of 20 (_NET_FRAME_EXTENTS 1, 1, 20, 1) and
places it as ICCCM says: with north-west gravity the frame's corner goes where the window asked to
be, with static gravity the window's inside stays where it asked to be. Between a window's map request
and its final frame it waits DELAY_MS, in one of two ways seen on loaded machines:

  small-frame   the window is first put into a 1x1 frame at (0, 0), without frame extents; only after
                the wait does the frame take its size and place and the extents appear. Requests to
                move the window in between are honoured afterwards, in order.
  early-extents the frame extents are set at once; the window waits unframed, and a move it asks for
                meanwhile is lost: after the wait it is framed where it was when it asked to be shown,
                by the gravity it has by then.

READY_FILE is written once the manager has the screen. It runs until killed. With TOP and BOTTOM it
announces a work area (_NET_WORKAREA) less panels of those heights above and below, as a desktop with
panels does.
"""
import os
import sys
import time

from Xlib import X, Xatom, display, error
from Xlib.protocol import event

LEFT, RIGHT, TOP, BOTTOM = 1, 1, 20, 1
STATIC_GRAVITY = 10


def main():
    mode, delay, ready_file = sys.argv[1], int(sys.argv[2]) / 1000.0, sys.argv[3]
    d = display.Display()
    root = d.screen().root
    atom = d.intern_atom
    root.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    d.sync()
    check = root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent)
    for w in (root, check):
        w.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
    check.change_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, b"slow")
    supported = [atom("_NET_FRAME_EXTENTS")]
    if len(sys.argv) > 5:
        top, bottom = int(sys.argv[4]), int(sys.argv[5])
        g = root.get_geometry()
        root.change_property(atom("_NET_WORKAREA"), Xatom.CARDINAL, 32, [0, top, g.width, g.height - top - bottom])
        supported.append(atom("_NET_WORKAREA"))
    root.change_property(atom("_NET_SUPPORTED"), Xatom.ATOM, 32, supported)
    d.sync()
    with open(ready_file + ".tmp", "w") as f:
        f.write("ready\n")
    os.rename(ready_file + ".tmp", ready_file)

    frames = {}  # client id -> frame window

    def gravity(w):
        try:
            hints = w.get_wm_normal_hints()
        except error.XError:
            return 1
        if hints and hints.flags & 512:  # PWinGravity
            return hints.win_gravity
        return 1

    def extents(w):
        w.change_property(atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL, 32, [LEFT, RIGHT, TOP, BOTTOM])

    def inside_for(w, x, y):
        """Where the inside goes when the window asks to be at (x, y)."""
        if gravity(w) == STATIC_GRAVITY:
            return x, y
        return x + LEFT, y + TOP

    def place(w, frame, x, y, width, height):
        frame.configure(x=x - LEFT, y=y - TOP, width=width + LEFT + RIGHT, height=height + TOP + BOTTOM)
        w.configure(x=LEFT, y=TOP, width=width, height=height)
        w.send_event(event.ConfigureNotify(window=w, event=w, x=x, y=y, width=width, height=height,
                                           border_width=0, above_sibling=X.NONE, override=False),
                     event_mask=X.StructureNotifyMask)

    def manage(w):
        g = w.get_geometry()
        asked = (g.x, g.y)
        frame = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, background_pixel=0x808080,
                                   event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        frames[w.id] = frame
        if mode == "small-frame":
            w.reparent(frame, 0, 0)
            w.configure(x=0, y=0, width=g.width, height=g.height)
            frame.map()
            w.map()
            d.sync()
            time.sleep(delay)
            extents(w)
            # Requests that came meanwhile are handled after this, in order.
            x, y = inside_for(w, *asked)
            place(w, frame, x, y, g.width, g.height)
        else:
            extents(w)
            d.sync()
            time.sleep(delay)
            while d.pending_events():
                e = d.next_event()
                if e.type == X.ConfigureRequest and e.window.id == w.id:
                    continue  # lost
                handle(e)
            x, y = inside_for(w, *asked)
            w.reparent(frame, LEFT, TOP)
            place(w, frame, x, y, g.width, g.height)
            frame.map()
            w.map()
        w.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
        d.sync()

    def unmanage(w_id, client=None):
        frame = frames.pop(w_id, None)
        if frame is None:
            return
        if client is not None:
            try:
                at = client.translate_coords(root, 0, 0)
                client.reparent(root, -at.x, -at.y)
            except error.XError:
                pass
        frame.destroy()
        d.sync()

    def handle(e):
        if e.type == X.MapRequest:
            if e.window.id in frames:
                e.window.map()
            else:
                manage(e.window)
        elif e.type == X.ConfigureRequest:
            w = e.window
            g = w.get_geometry()
            width = e.width if e.value_mask & X.CWWidth else g.width
            height = e.height if e.value_mask & X.CWHeight else g.height
            frame = frames.get(w.id)
            if frame is None:
                values = {}
                if e.value_mask & X.CWX:
                    values["x"] = e.x
                if e.value_mask & X.CWY:
                    values["y"] = e.y
                w.configure(width=width, height=height, **values)
                return
            at = w.translate_coords(root, 0, 0)
            x, y = -at.x, -at.y
            if e.value_mask & (X.CWX | X.CWY):
                ask_x = e.x if e.value_mask & X.CWX else x
                ask_y = e.y if e.value_mask & X.CWY else y
                x, y = inside_for(w, ask_x, ask_y)
            place(w, frame, x, y, width, height)
        elif e.type == X.UnmapNotify:
            # The window withdraws (hidden): it leaves its frame.
            if e.window.id in frames:
                unmanage(e.window.id, e.window)
        elif e.type == X.DestroyNotify:
            unmanage(e.window.id)
        d.sync()

    while True:
        e = d.next_event()
        try:
            handle(e)
        except error.XError:
            pass


if __name__ == "__main__":
    main()
