#!/usr/bin/python3
"""What a screen reader finds in the running reader, read through at-spi as Orca reads it.

Starts the reader under a virtual display and a private session bus with its own at-spi bus,
with Qt's accessibility on, and checks the tree: the page pane's text holds the first paragraph
of page 1 in reading order, and after Right that of page 3; the tool buttons and the scroll
bars have names; Choose Section is a tree of titled items with the current one marked; the
search field takes text, and the letter keys are buttons named by their letters.

    atspi_tree.py VAELO BOOK_SOURCE_DIR [--dump]

--dump prints the tree of the main window and of each dialog instead of only checking it.
Exit 0: passed; 1: a check failed; 77: the at-spi bus cannot start here (said on stdout).
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
PATIENCE = 10.0  # seconds for any one thing to appear


def say(text):
    print(text, flush=True)


def x_handshake(number):
    """None when the X server on display `number` accepts a client, else why it does not.

    Tried as libxcb tries it: the abstract socket first, then the one in /tmp/.X11-unix."""
    import socket
    import struct
    why = "no socket answers"
    for address in ("\0/tmp/.X11-unix/X%d" % number, "/tmp/.X11-unix/X%d" % number):
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
                s.settimeout(PATIENCE)
                s.connect(address)
                s.sendall(b"l\0" + struct.pack("<HHHH2x", 11, 0, 0, 0))
                head = s.recv(8)
                if head[:1] == b"\1":
                    return None
                reason = s.recv(head[1]) if head[:1] == b"\0" and len(head) > 1 else b""
                return f"{address!r} refused the client: {reason.decode(errors='replace')!r}"
        except OSError as error:
            why = f"{address!r}: {error}"
    return why


def xcb_refuses(number):
    """None when libxcb, as Qt calls it, connects to display `number`; else what went wrong."""
    import ctypes
    import ctypes.util
    name = ctypes.util.find_library("xcb")
    if name is None:
        return "libxcb is missing"
    xcb = ctypes.CDLL(name)
    xcb.xcb_connect.restype = ctypes.c_void_p
    xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
    xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
    connection = xcb.xcb_connect(f":{number}".encode(), None)
    error = xcb.xcb_connection_has_error(connection)
    xcb.xcb_disconnect(connection)
    if error == 0:
        return None
    return f"xcb_connect fails with error {error}; {x_handshake(number) or 'a bare handshake works'}"


def start_display(log):
    """A virtual display on a free number (the server picks it); (process, ":N") or None.

    Access control is off (-ac): the display is this check's own, and a host list made from a
    sandboxed machine's addresses must not turn its clients away. No reset (-noreset): by
    default the server starts itself anew whenever its last client leaves (the probe below,
    the at-spi bus launcher), and a client that connects meanwhile is refused: the reader
    then could not reach the display now and then."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp", "-ac", "-noreset"], pass_fds=(write,),
                              stdout=log, stderr=log)
    os.close(write)
    number = b""
    deadline = time.monotonic() + PATIENCE
    with os.fdopen(read, "rb") as pipe:
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip().isdigit():
        server.kill()
        server.wait()
        return None
    return server, int(number.strip())


def outer(args):
    """Runs this script again on a virtual display, inside a private session bus."""
    for tool in ("Xvfb", "dbus-run-session", "dbus-send"):
        if not shutil.which(tool):
            say(f"SKIP: {tool} is missing (scripts/deps.sh installs it)")
            return SKIP
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        say("SKIP: at-spi2-core is missing (scripts/deps.sh installs it)")
        return SKIP
    log = tempfile.TemporaryFile()
    display = start_display(log)
    if display is None:
        say("FAIL: the virtual display does not start")
        return 1
    server, number = display
    refused = xcb_refuses(number)
    if refused is not None:
        server.kill()
        server.wait()
        log.seek(0)
        # Not the reader's fault: no X client at all can use a display here.
        say(f"SKIP: the virtual display :{number} takes no X client: {refused}\n"
            f"Xvfb said: {log.read().decode(errors='replace')}")
        return SKIP
    env = dict(os.environ, VAELO_ATSPI_INNER="1", DISPLAY=f":{number}")
    env.pop("XAUTHORITY", None)
    for variable in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY"):
        env.pop(variable, None)
    command = ["dbus-run-session", "--", "/usr/bin/python3", os.path.abspath(__file__)] + args
    try:
        code = subprocess.call(command, env=env, timeout=90)
    except subprocess.TimeoutExpired:
        say("FAIL: the check did not end within 90 s")
        code = 1
    if code == 1:
        log.seek(0)
        said = log.read().decode(errors="replace").strip()
        alive = "running" if server.poll() is None else f"ended ({server.returncode})"
        say(f"The virtual display :{number} is {alive}" + (f"; Xvfb said: {said}" if said else ""))
    server.terminate()
    server.wait()
    return code


def start_bus():
    """The at-spi bus of this session; False when it does not come up."""
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                               capture_output=True, text=True)
        if reply.returncode == 0 and "unix:" in reply.stdout:
            return launcher
        time.sleep(0.1)
    launcher.kill()
    return None


def first_paragraph(book_dir, article):
    """The first body paragraph of an article's source, in reading order, spaces collapsed."""
    with open(os.path.join(book_dir, "articles", f"{article:03d}.txt"), encoding="utf-8") as f:
        for line in f:
            if "|" not in line or line.lstrip().startswith("#"):
                continue
            words, text = line.split("|", 1)
            if "title1" in words.split() or "title2" in words.split() or "ltr" in words.split():
                continue
            return " ".join(text.split())
    raise ValueError(f"article {article} has no paragraph")


def index_titles(book_dir):
    """{article: title} of the index's links, in reading order."""
    titles = {}
    with open(os.path.join(book_dir, "index.txt"), encoding="utf-8") as f:
        for line in f:
            if "|" not in line or line.lstrip().startswith("#"):
                continue
            words, text = line.split("|", 1)
            words = words.split()
            if len(words) >= 3 and "link" in words[1]:
                titles.setdefault(int(words[2]), " ".join(text.split()))
    return titles


class Checks:
    def __init__(self):
        self.failed = 0

    def expect(self, ok, what):
        say(("ok   " if ok else "FAIL ") + what)
        if not ok:
            self.failed += 1
        return ok


def inner(vaelo, book_dir, dump):
    launcher = start_bus()
    if launcher is None:
        say("SKIP: the at-spi bus does not start under this session bus")
        return SKIP
    import pyatspi  # only now: it connects to the bus that was just started

    home = tempfile.mkdtemp(prefix="vaelo-atspi-")
    runtime = os.path.join(home, "run")
    os.mkdir(runtime, 0o700)
    os.makedirs(os.path.join(home, "config", "Vaelo"))
    # A face is stored, so the first start does not open Choose Font by itself.
    with open(os.path.join(home, "config", "Vaelo", "settings.vreg"), "w") as f:
        f.write('[Software\\Tarvenco\\Vaelo]\n"FontName"=string:"David CLM"\n')
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=runtime,
               HOME=home, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    reader = subprocess.Popen([vaelo], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    checks = Checks()
    try:
        run_checks(pyatspi, checks, book_dir, dump, reader)
    finally:
        if reader.poll() is None:
            reader.send_signal(signal.SIGTERM)
            try:
                reader.wait(timeout=5)
            except subprocess.TimeoutExpired:
                reader.kill()
        launcher.terminate()
        shutil.rmtree(home, ignore_errors=True)
    return 1 if checks.failed else 0


HEARD = []  # (event type, role, name, offset, text) of the events a screen reader would hear


def hear(event):
    try:
        text = event.any_data if isinstance(event.any_data, str) else ""
        HEARD.append((event.type, event.source.getRole(), event.source.name, event.detail1, text))
    except Exception:  # a source that went away meanwhile
        pass


def pump():
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, find):
    deadline = time.monotonic() + PATIENCE
    while True:
        pump()
        try:
            found = find()
        except Exception:  # an object that went away while it was read: ask again
            found = None
        if found or time.monotonic() > deadline:
            return found
        time.sleep(0.1)


def walk(node, depth=0):
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find(root, role, name=None):
    for node, _ in walk(root):
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def find_all(root, role):
    return [node for node, _ in walk(root) if node.getRole() == role]


def text_of(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


def dump_tree(root, limit=40):
    import pyatspi
    for node, depth in walk(root):
        line = "  " * depth + f"[{node.getRoleName()}] {node.name!r}"
        states = node.getState()
        for state, word in ((pyatspi.STATE_FOCUSED, "focused"), (pyatspi.STATE_SELECTED, "selected"),
                            (pyatspi.STATE_EXPANDED, "expanded"), (pyatspi.STATE_COLLAPSED, "collapsed")):
            if states.contains(state):
                line += f" {word}"
        if node.description:
            line += f" ({node.description})"
        if "Text" in pyatspi.utils.listInterfaces(node):
            text = text_of(node)
            caret = node.queryText().caretOffset
            line += f" text[{len(text)}, caret {caret}]: {text[:60]!r}"
        say(line)
        limit -= 1
        if limit == 0:
            say("  " * depth + "...")
            return


def run_checks(pyatspi, checks, book_dir, dump, reader):
    desktop = pyatspi.Registry.getDesktop(0)

    def application():
        if reader.poll() is not None:
            number = int(os.environ.get("DISPLAY", ":0")[1:] or 0)
            raise SystemExit(f"FAIL: the reader ended early: {reader.stderr.read().decode()}\n"
                             f"libxcb on the display now: {xcb_refuses(number) or 'connects'}")
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name.lower() == "vaelo":
                return app
        return None

    app = wait_for("the reader", application)
    if not checks.expect(app is not None, "the reader is on the at-spi bus"):
        return
    page = wait_for("the page pane", lambda: find(app, pyatspi.ROLE_DOCUMENT_FRAME, "Page"))
    if not checks.expect(page is not None, "the main pane is a document named Page"):
        dump_tree(app)
        return
    if dump:
        say("--- main window")
        dump_tree(app, 60)

    first = first_paragraph(book_dir, 1)
    text = text_of(page)
    checks.expect(first in " ".join(text.split()), "page 1's first paragraph, in reading order, is in the pane's text")
    checks.expect(not any(0x200E <= ord(c) <= 0x200F or 0x202A <= ord(c) <= 0x202E or 0x2066 <= ord(c) <= 0x2069
                          for c in text), "no direction marks in the pane's text")
    line, start, end = page.queryText().getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)
    checks.expect(line.strip() != "" and start == 0 and end > start and end < len(text),
                  f"the pane's text comes by line: {line!r}")

    toolbar = find(app, pyatspi.ROLE_TOOL_BAR)
    names = [b.name for b in find_all(toolbar, pyatspi.ROLE_PUSH_BUTTON)] if toolbar else []
    wanted = ["Previous Article", "Index", "Next Article", "Font", "Search", "Search Again"]
    checks.expect(all(w in names for w in wanted), f"the tool buttons are named as their commands: {names}")
    bars = sorted(b.name for b in find_all(app, pyatspi.ROLE_SCROLL_BAR))
    checks.expect(bars == ["Commentary", "Page"], f"the scroll bars are named by their panes: {bars}")

    def press(name):
        button = next((b for b in find_all(toolbar, pyatspi.ROLE_PUSH_BUTTON) if b.name == name), None)
        if button is None:
            return False
        action = button.queryAction()
        return action.doAction(0)

    # Right, as the keyboard sends it to the window that has the focus; a screen reader hears
    # the text change and the caret move.
    for kind in ("object:text-changed", "object:text-caret-moved", "object:state-changed:focused"):
        pyatspi.Registry.registerEventListener(hear, kind)
    # The reader learns of new listeners from the registry by a message of its own, and sends
    # no event that nobody listened for when it went: a loaded machine takes its time.
    deadline = time.monotonic() + 1.5
    while time.monotonic() < deadline:
        pump()
        time.sleep(0.05)
    HEARD.clear()
    third = first_paragraph(book_dir, 3)
    pyatspi.Registry.generateKeyboardEvent(0xFF53, None, pyatspi.KEY_SYM)
    # With the focus in the pane, the new page is a new document that takes the focus.
    shown = lambda: text_of(find(app, pyatspi.ROLE_DOCUMENT_FRAME, "Page"))
    turned = wait_for("page 3", lambda: third in " ".join(shown().split()))
    told = {"object:state-changed:focused", "object:text-caret-moved"}
    if not turned:
        say("note: the Right key did not reach the window through the display; Next Article's button instead")
        press("Next Article")
        turned = wait_for("page 3", lambda: third in " ".join(shown().split()))
        told = {"object:text-changed:insert", "object:text-caret-moved"}
    checks.expect(bool(turned), "after Right the pane's text holds page 3's first paragraph")
    heard = wait_for("the events", lambda: {e for e, role, name, *_ in HEARD
                                            if role == pyatspi.ROLE_DOCUMENT_FRAME and name == "Page"}
                     >= told)
    checks.expect(bool(heard), f"the page turn is told: {sorted(told)} in "
                  f"{sorted({e for e, _, n, *_ in HEARD if n == 'Page'})}")

    # Choose Section: a tree of titled entries, the current article's marked.
    titles = index_titles(book_dir)
    press("Index")
    dialog = wait_for("Choose Section", lambda: find(app, pyatspi.ROLE_DIALOG, "Choose Section"))
    tree = dialog and wait_for("its tree", lambda: find(dialog, pyatspi.ROLE_TREE))
    if checks.expect(tree is not None, "Choose Section has a tree"):
        if dump:
            say("--- Choose Section")
            dump_tree(dialog, 30)
        # Qt hands at-spi a tree's items as table cells, the role Orca reads tree items by.
        items = wait_for("its items", lambda: find_all(tree, pyatspi.ROLE_TREE_ITEM) +
                         find_all(tree, pyatspi.ROLE_TABLE_CELL))
        names = [i.name for i in items or []]
        checks.expect(titles[1] in names and titles[3] in names, "its items carry the titles, in reading order")
        current = [i.name for i in items or [] if i.getState().contains(pyatspi.STATE_SELECTED)]
        checks.expect(current == [titles[3]], f"the current entry is page 3's: {current}")
        checks.expect(any(i.getState().contains(pyatspi.STATE_EXPANDED) for i in items or []),
                      "groups say they are expanded")
        ok = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK")
        if ok:
            ok.queryAction().doAction(0)
        wait_for("Choose Section to close", lambda: find(app, pyatspi.ROLE_DIALOG, "Choose Section") is None)

    # Search: the field takes text in reading order, and the keys are buttons.
    press("Search")
    field = wait_for("the search field", lambda: find(app, pyatspi.ROLE_TEXT, "Search"))
    dialog = field.parent if field is not None else None
    if not checks.expect(field is not None, "the search dialog has an editable text named Search"):
        dump_tree(app, 30)
    else:
        if dump:
            say("--- Search")
            dump_tree(dialog, 45)
        field.queryEditableText().insertText(0, "רעש", 3)
        checks.expect(wait_for("the typed text", lambda: text_of(field) == "רעש"),
                      f"the search field takes text, in reading order: {text_of(field)!r}")
        keys = find_all(dialog, pyatspi.ROLE_PUSH_BUTTON)
        key_names = [k.name for k in keys]
        checks.expect("א" in key_names and "ת" in key_names and "space" in key_names,
                      "the letter keys are buttons named by their letters")
        alef = next((k for k in keys if k.name == "א"), None)
        if alef is not None:
            wait_for("the typing's events", lambda: any(e.startswith("object:text-changed") and
                                                        "ש" in text for e, *_, text in HEARD))
            HEARD.clear()
            alef.queryAction().doAction(0)
            checks.expect(wait_for("the key's letter", lambda: "א" in text_of(field)),
                          f"a key pressed through at-spi types its letter: {text_of(field)!r}")
            # What a screen reader hears of it: the letter put in at the end of the reading,
            # no direction marks.
            inserts = lambda: [(offset, text) for e, _, name, offset, text in HEARD
                               if e == "object:text-changed:insert" and name == "Search"]
            told = wait_for("the insertion", lambda: any("א" in t for _, t in inserts()) and inserts())
            marks = [text for *_, text in HEARD if any(0x200E <= ord(c) <= 0x202E or 0x2066 <= ord(c) <= 0x2069
                                                       for c in text)]
            checks.expect(told == [(3, "א")] and not marks,
                          f"the field tells of the letter in reading order: {told}, marks in {marks}")
        cancel = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Cancel")
        if cancel:
            cancel.queryAction().doAction(0)
        pyatspi.Registry.generateKeyboardEvent(0xFF1B, None, pyatspi.KEY_SYM)  # Escape
        wait_for("Search to close", lambda: find(app, pyatspi.ROLE_TEXT, "Search") is None)
    if dump:
        dump_font_dialog(pyatspi, app, toolbar)


def dump_font_dialog(pyatspi, app, toolbar):
    """Choose Font's tree, for a person to read (--dump)."""
    button = next((b for b in find_all(toolbar, pyatspi.ROLE_PUSH_BUTTON) if b.name == "Font"), None)
    if button is None:
        return
    button.queryAction().doAction(0)
    dialog = wait_for("Choose Font", lambda: find(app, pyatspi.ROLE_DIALOG, "Choose Font"))
    if dialog is None:
        return
    wait_for("its sample", lambda: find(dialog, pyatspi.ROLE_TEXT, "Sample"))
    say("--- Choose Font")
    for node, depth in walk(dialog):
        if node.getRole() in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_SCROLL_BAR) or depth > 3:
            continue
        line = "  " * depth + f"[{node.getRoleName()}] {node.name!r}"
        if "Text" in pyatspi.utils.listInterfaces(node):
            line += f" text: {text_of(node)!r}"
        say(line)
    cancel = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Cancel")
    if cancel:
        cancel.queryAction().doAction(0)
    wait_for("Choose Font to close", lambda: find(app, pyatspi.ROLE_DIALOG, "Choose Font") is None)


def main():
    args = sys.argv[1:]
    dump = "--dump" in args
    args = [a for a in args if a != "--dump"]
    if len(args) != 2:
        say(__doc__)
        return 2
    if os.environ.get("VAELO_ATSPI_INNER") != "1":
        return outer(sys.argv[1:])
    return inner(os.path.abspath(args[0]), os.path.abspath(args[1]), dump)


if __name__ == "__main__":
    sys.exit(main())
