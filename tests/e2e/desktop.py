"""A person's desktop for the end-to-end paths: a window manager on the private X server, the
accessibility bus, the program started as a user starts it, and the steps a person takes, each
found by the captions on screen through the accessibility tree (AT-SPI) and each with a time
limit.

The paths run inside their own X server and D-Bus session (run_path starts them); nothing here
reaches into the program other than through what a screen reader sees, the keyboard, the mouse
and the files the program leaves.
"""
import os
import signal
import subprocess
import time

import pyatspi
from gi.repository import Gio, GLib

STEP_SECONDS = 20  # the longest a single step may take before the path fails


class StepFailed(Exception):
    """A step did not come about within its time limit (or went wrong)."""


class TimeUp(StepFailed):
    """The whole path has run out of time."""


_time_up = False


def limit_path(seconds):
    """From now on the path fails with TimeUp after `seconds` (0: no limit any more). Every wait
    looks at the limit too, so that it holds even when it strikes inside a read that failed."""
    def strike(*_):
        global _time_up
        _time_up = True
        raise TimeUp(f"the path took longer than {seconds} s")
    signal.signal(signal.SIGALRM, strike)
    signal.alarm(seconds)


def quietly(read, default):
    """What `read` gives, or `default` when the node it reads has gone meanwhile."""
    try:
        return read()
    except StepFailed:
        raise
    except Exception:
        return default


def log(message):
    print(time.strftime("%H:%M:%S"), message, flush=True)


def wait_for(what, probe, seconds=STEP_SECONDS, interval=0.1):
    """Polls `probe` until it gives something true and returns that; fails after `seconds`."""
    deadline = time.monotonic() + seconds
    last_error = None
    while True:
        if _time_up:
            raise TimeUp("the path ran out of time")
        try:
            found = probe()
            if found:
                return found
        except StepFailed:  # the probe knows it is over (or the path's time is up)
            raise
        except Exception as error:  # a node that vanished while it was read: look again
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise StepFailed(f"{what}: not within {seconds} s{detail}")
        time.sleep(interval)


# ---- reading the accessibility tree ----

def name_of(node):
    return quietly(lambda: node.name or "", "")


def role_of(node):
    return quietly(node.getRoleName, "")


def has_state(node, state):
    return quietly(lambda: node.getState().contains(state), False)


def is_showing(node):
    return has_state(node, pyatspi.STATE_SHOWING)


def is_enabled(node):
    return has_state(node, pyatspi.STATE_ENABLED)


def is_checked(node):
    return has_state(node, pyatspi.STATE_CHECKED)


def is_editable(node):
    return has_state(node, pyatspi.STATE_EDITABLE)


def children(node):
    found = []
    for i in range(quietly(lambda: node.childCount, 0)):
        child = quietly(lambda: node.getChildAtIndex(i), None)
        if child is not None:
            found.append(child)
    return found


# Roles whose children are rows of data (file names, folders, list entries), not controls.
LISTS = {"list", "tree", "table", "tree table"}


def descendants(node, showing_only=True, depth=60, into_lists=True):
    """Every node under `node` (depth first); hidden branches are left out unless asked, the
    rows of lists and trees when asked."""
    stack = [(child, 1) for child in reversed(children(node))]
    while stack:
        current, level = stack.pop()
        if showing_only and not is_showing(current):
            continue
        yield current
        if level < depth and (into_lists or role_of(current) not in LISTS):
            stack.extend((child, level + 1) for child in reversed(children(current)))


def matches(node, role=None, name=None):
    if role is not None and role_of(node) not in ((role,) if isinstance(role, str) else role):
        return False
    if name is not None:
        text = name_of(node)
        if callable(name):
            return bool(name(text))
        return text == name
    return True


def find_all(root, role=None, name=None, showing_only=True):
    return [n for n in descendants(root, showing_only) if matches(n, role, name)]


def find(root, role=None, name=None, what=None, seconds=STEP_SECONDS):
    """The first showing node under `root` with that role and name, waited for."""
    label = what or f"{role or 'control'} {name!r}"
    return wait_for(label, lambda: next(iter(find_all(root, role, name)), None), seconds)


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


# ---- acting ----

_bus = None


def accessibility_bus():
    """A connection of our own to the accessibility bus, for actions sent without waiting."""
    global _bus
    if _bus is None:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                    None, GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE,
                                    10000, None).unpack()[0]
        _bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    return _bus


def do_action(node, *names):
    """Runs the first of the node's actions called one of `names`, as a screen reader does.

    The action is sent without waiting for its answer: a control whose action opens a modal
    window answers only once that window has closed. The program handles its requests in order,
    so the next look at the tree sees what the action did (or the modal window it opened)."""
    action = node.queryAction()
    offered = [action.getName(i) for i in range(action.nActions)]
    for wanted in names:
        for i, offered_name in enumerate(offered):
            if offered_name.lower() == wanted.lower():
                message = Gio.DBusMessage.new_method_call(node.app.bus_name, node.path,
                                                          "org.a11y.atspi.Action", "DoAction")
                message.set_body(GLib.Variant("(i)", (i,)))
                message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
                bus = accessibility_bus()
                bus.send_message(message, Gio.DBusSendMessageFlags.NONE)
                bus.flush_sync(None)
                return
    raise StepFailed(f"{role_of(node)} {name_of(node)!r} offers {offered}, none of {names}")


def press(node):
    if not is_enabled(node):
        raise StepFailed(f"{role_of(node)} {name_of(node)!r} is disabled")
    do_action(node, "Press", "Click", "Toggle", "Activate")


def run(command, seconds=STEP_SECONDS, check=True, **kwargs):
    try:
        done = subprocess.run(command, timeout=seconds, capture_output=True, text=True, **kwargs)
    except subprocess.TimeoutExpired:
        raise StepFailed(f"{command[0]} did not finish within {seconds} s")
    if check and done.returncode != 0:
        raise StepFailed(f"{' '.join(command)} failed: {done.stderr.strip()}")
    return done.stdout


def click(node):
    """A left click in the middle of `node`, through the X server as the mouse gives it."""
    x, y, w, h = extents(node)
    if w <= 0 or h <= 0:
        raise StepFailed(f"{role_of(node)} {name_of(node)!r} has no area to click")
    # Without --sync, which waits for a motion that never comes when the pointer is there already;
    # the X server handles the move before the click either way.
    run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"])


def keys(*names):
    """Key presses (xdotool names: Return, Escape, alt+F4 …) to the window that has the focus."""
    run(["xdotool", "key", "--delay", "40", *names])


def type_text(text):
    run(["xdotool", "type", "--delay", "15", text])


class Desktop:
    """The window manager and the accessibility bus of this X server."""

    def __init__(self, folder):
        self.folder = folder
        self.manager = None

    def __enter__(self):
        # The window manager, which places, activates and closes windows as on a person's desktop.
        manager_log = open(os.path.join(self.folder, "openbox.log"), "w")

        def start_manager():
            self.manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=manager_log,
                                            stderr=subprocess.STDOUT, start_new_session=True)

        def manager_runs():
            # A window manager that found no display while the server was still settling (seen
            # with several servers starting at once on a loaded machine) is started again.
            if self.manager.poll() is not None:
                start_manager()
                return False
            return subprocess.run(["xdotool", "get_num_desktops"], capture_output=True).returncode == 0

        start_manager()
        wait_for("the window manager", manager_runs, 20)
        # The accessibility bus, switched on as a screen reader switches it on: programs that
        # start from now on expose their windows.
        run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
             "variant:boolean:true"], seconds=30)
        return self

    def __exit__(self, *_):
        if self.manager and self.manager.poll() is None:
            os.killpg(self.manager.pid, signal.SIGKILL)
            self.manager.wait()

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], timeout=30, capture_output=True)


class Program:
    """The program, started as a user starts it, on its own program folder."""

    def __init__(self, executable, home, log_path, arguments=(), folder=None):
        self.executable = executable
        self.home = home
        self.log_path = log_path
        self.arguments = list(arguments)
        self.folder = folder
        self.process = None
        self._app = None

    def start(self):
        os.makedirs(self.home, exist_ok=True)
        env = dict(os.environ, ORVANTICA_HOME=self.home, QT_ACCESSIBILITY="1")
        env.pop("QT_QPA_PLATFORM", None)  # the real X server, not the offscreen platform
        self.output = open(self.log_path, "a")
        log(f"start {os.path.basename(self.executable)} {' '.join(self.arguments)}")
        self.process = subprocess.Popen([self.executable, *self.arguments], env=env, cwd=self.folder,
                                        stdout=self.output, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        return self

    def app(self):
        """The program's node in the accessibility tree."""
        if self._app is None:
            def probe():
                if self.process.poll() is not None:
                    raise StepFailed(f"the program ended with {self.process.returncode} while starting")
                desktop = pyatspi.Registry.getDesktop(0)
                for candidate in children(desktop):
                    if quietly(candidate.get_process_id, None) == self.process.pid:
                        return candidate
                return None
            self._app = wait_for("the program on the accessibility bus", probe, 30)
        return self._app

    def window(self, name, seconds=STEP_SECONDS):
        """A showing top-level window of the program whose caption is `name` (or passes it)."""
        def probe():
            for node in children(self.app()):
                if is_showing(node) and matches(node, name=name):
                    return node
            return None
        return wait_for(f"window {name!r}" if not callable(name) else "window", probe, seconds)

    def windows(self):
        return [n for n in children(self.app()) if is_showing(n)]

    def no_window(self, name, seconds=STEP_SECONDS):
        wait_for(f"window {name!r} to close", lambda: not any(
            matches(n, name=name) for n in self.windows()), seconds)

    def activate(self, window):
        """Brings `window` (a top-level node) to the front with the keyboard focus, as a click
        on it does, and waits until it is the active window."""
        title = name_of(window)

        def x_window():
            found = run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                         "--name", "."], check=False).split()
            named = [w for w in found
                     if run(["xdotool", "getwindowname", w], check=False).rstrip("\n") == title]
            return named[-1] if named else None
        x_id = wait_for(f"window {title!r} on the X server", x_window)

        def active():
            # Both must agree: the window manager (which acts on keys such as alt+F4) and the
            # program (which takes the keys and clicks).
            if (run(["xdotool", "getactivewindow"], check=False).strip() == x_id and
                    has_state(window, pyatspi.STATE_ACTIVE)):
                return True
            run(["xdotool", "windowactivate", "--sync", x_id], seconds=5, check=False)
            return False
        wait_for(f"window {title!r} active", active)

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, seconds=STEP_SECONDS):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            raise StepFailed(f"the program did not end within {seconds} s")

    def kill(self):
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


def menu(window, *path):
    """Chooses a menu path of `window`, e.g. menu(editor, "File", "Open..."): each menu is opened
    on screen in turn, then the item is clicked with the mouse, which also closes the menus."""
    holder = find(window, "menu bar", what="the menu bar")
    for depth, caption in enumerate(path):
        where = " > ".join(path[:depth + 1])
        item = find(holder, ("menu item", "check menu item", "radio menu item"), caption,
                    what=f"menu item {where!r}")
        if not is_enabled(item):
            raise StepFailed(f"menu item {where!r} is disabled")
        if depth < len(path) - 1:
            do_action(item, "ShowMenu")
            holder = wait_for(f"menu {where!r} open", lambda: next(
                (m for m in children(item) if role_of(m) in ("menu", "popup menu") and is_showing(m)),
                None))
        else:
            click(item)
