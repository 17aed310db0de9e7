#!/usr/bin/python3
"""Which rows of each list in the program's shown windows show whole on screen.

    rows.py [APP]      (APP: a part of the program's name, default talvenor)

Read through the desktop's accessibility bus (the program runs with Qt's bridge on,
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1): one line a list, its window, its place among the window's
lists, its rows, the box it shows them in, the rows that show whole, those cut at its top or bottom
edge, and whether the newest (last) row and the first show whole:
  WINDOW<TAB>list N<TAB>rows C<TAB>box WxH+X+Y<TAB>whole A-B<TAB>cut: ...<TAB>newest ...<TAB>row 1 ...
"""
import sys

import pyatspi

FRAME = 1  # the list's frame, inside its box, over which a row is not shown


def lists_in(node, found):
    try:
        role = node.getRole()
    except Exception:
        return
    if role in (pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
        found.append(node)
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            lists_in(child, found)


def rect(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def describe(lst):
    lx, ly, lw, lh = rect(lst)
    inside_top, inside_bottom = ly + FRAME, ly + lh - FRAME
    n = lst.childCount
    whole, cut = [], {}
    for i in range(n):
        item = lst.getChildAtIndex(i)
        if item is None:
            continue
        _, y, _, h = rect(item)
        if h <= 0:
            continue
        shown = min(y + h, inside_bottom) - max(y, inside_top)
        if shown >= h:
            whole.append(i + 1)
        elif shown > 0:
            cut[i + 1] = "%d (%d of %d px)" % (i + 1, shown, h)

    def state(row, otherwise):
        return "none" if n == 0 else "whole" if row in whole else "CUT" if row in cut else otherwise

    span = "%d-%d" % (whole[0], whole[-1]) if whole else "-"
    return "rows %d\tbox %dx%d+%d+%d\twhole %s\tcut: %s\tnewest %s\trow 1 %s" % (
        n, lw, lh, lx, ly, span, ", ".join(cut.values()) or "none", state(n, "HIDDEN"), state(1, "scrolled"))


def shown_windows(app_name):
    desktop = pyatspi.Registry.getDesktop(0)
    for a in range(desktop.childCount):
        app = desktop.getChildAtIndex(a)
        if app is None or app_name not in (app.name or ""):
            continue
        for w in range(app.childCount):
            win = app.getChildAtIndex(w)
            if win is not None and win.getState().contains(pyatspi.STATE_SHOWING):
                yield win


def lines(app_name="talvenor"):
    out = []
    for win in shown_windows(app_name):
        found = []
        lists_in(win, found)
        shown = [l for l in found if l.getState().contains(pyatspi.STATE_SHOWING)]
        for k, lst in enumerate(shown):
            out.append("%s\tlist %d\t%s" % (win.name, k + 1, describe(lst)))
    return out


def press(window_prefix, button, app_name="talvenor"):
    """Presses the button of that name in the first shown window whose name begins so."""
    def find(node):
        try:
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == button:
                return node
        except Exception:
            return None
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            hit = find(child) if child is not None else None
            if hit is not None:
                return hit
        return None

    for win in shown_windows(app_name):
        if win.name.startswith(window_prefix):
            hit = find(win)
            if hit is not None:
                hit.queryAction().doAction(0)
                return True
    return False


if __name__ == "__main__":
    print("\n".join(lines(sys.argv[1] if len(sys.argv) > 1 else "talvenor")))
