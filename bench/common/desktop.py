"""A desktop for the real program's windows: Xvfb on a display of its own and openbox, driven with xdotool."""

import os
import subprocess
import time


class Desktop:
    def __init__(self, display):
        self.display = ":%s" % display
        if os.path.exists("/tmp/.X%s-lock" % display):
            raise SystemExit("display %s is in use" % self.display)
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.5)
        self.env = dict(os.environ, DISPLAY=self.display)
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)

    def stop(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            p.wait()

    def x(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True, text=True).stdout

    def enter_at_boxes(self, seconds, find, tell, said):
        """Enter at every message box (`find()`, or None) that comes within `seconds`, a box resetting the
        wait; what `tell(box)` says of each goes to `said`."""
        quiet = 0
        while quiet < seconds * 5:
            w = find()
            if w:
                said.append(tell(w))
                self.x("windowactivate", w)
                time.sleep(0.3)
                self.x("key", "Return")
                time.sleep(0.8)
                quiet = 0
            else:
                time.sleep(0.2)
                quiet += 1
