"""A screen reader's view of a program on the accessibility bus.

Run with the system's Python, which has pyatspi:
  find APP                  wait until APP is in the registry's list of applications
  upgrade APP               read the status line, press install through its action and
                            print every name the status line and the progress bar announce
                            until the status names the carried revision
  watch APP REVISION        press install, then read the progress bar's name, value and
                            visibility and the status line every 50 ms, printing each change
                            ("T bar NAME | VALUE | shown" and "T status NAME", T in seconds),
                            until the bar reads "Done" and the status names REVISION
  log APP                   print the lines of the log window's text
  texts APP                 print the name of every label, button and progress bar shown
  reads APP COUNT           read the whole tree COUNT times, APP in the list every time
  empty APP                 print every object below APP's windows that has neither a name
                            nor children, which a screen reader's review lands on to say
                            nothing; exits 1 when there is one
Every command exits 0 on success and prints what it read, one item a line.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT_S = 60
INSTALL = "Click here to start upgrade."
STATUS_DESCRIPTION = "Upgrade status"


def application(name, timeout_s=15):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    return None


def descendants(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from descendants(child)


def find(root, predicate):
    return next((n for n in descendants(root) if predicate(n)), None)


def wait_for(predicate, timeout_s):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(0.1)
    return False


def upgrade(app, revision):
    status = find(app, lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.description == STATUS_DESCRIPTION)
    button = find(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == INSTALL)
    if status is None or button is None:
        print("missing", "status" if status is None else "install button")
        return 1
    print("status:", status.name)
    print("install description:", button.description)
    if not wait_for(lambda: button.getState().contains(pyatspi.STATE_SENSITIVE), TIMEOUT_S):
        print("install never enabled")
        return 1
    loop = GLib.MainLoop()
    done = {"verified": False}

    def announced(event):
        role = event.source.getRole()
        if role not in (pyatspi.ROLE_LABEL, pyatspi.ROLE_PROGRESS_BAR):
            return
        print("announced %s: %s" % ("status" if role == pyatspi.ROLE_LABEL else "progress", event.source.name))
        sys.stdout.flush()
        if role == pyatspi.ROLE_LABEL and event.source.name.endswith(revision):
            done["verified"] = True
            loop.quit()

    pyatspi.Registry.registerEventListener(announced, "object:property-change:accessible-name")
    print("action:", press(button))
    GLib.timeout_add_seconds(TIMEOUT_S * 3, loop.quit)
    loop.run()
    pyatspi.Registry.deregisterEventListener(announced, "object:property-change:accessible-name")
    return 0 if done["verified"] else 1


def press(button):
    """Presses the button through its action; returns the action's name."""
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = names.index("Press") if "Press" in names else 0
    action.doAction(index)
    return names[index]


def watch(app, revision):
    status = find(app, lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.description == STATUS_DESCRIPTION)
    bar = find(app, lambda n: n.getRole() == pyatspi.ROLE_PROGRESS_BAR)
    button = find(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == INSTALL)
    if status is None or bar is None or button is None:
        print("missing status, progress bar or install button")
        return 1
    if not wait_for(lambda: button.getState().contains(pyatspi.STATE_SENSITIVE), TIMEOUT_S):
        print("install never enabled")
        return 1
    press(button)
    start = time.monotonic()
    seen_bar, seen_status = None, None
    while time.monotonic() < start + TIMEOUT_S * 3:
        try:
            showing = bar.getState().contains(pyatspi.STATE_SHOWING)
            reading = (bar.name, int(bar.queryValue().currentValue), "shown" if showing else "hidden")
            status_name = status.name
        except GLib.GError:
            continue
        now = time.monotonic() - start
        if reading != seen_bar:
            print("%.2f bar %s | %d | %s" % ((now,) + reading))
            seen_bar = reading
        if status_name != seen_status:
            print("%.2f status %s" % (now, status_name))
            seen_status = status_name
        sys.stdout.flush()
        if reading[0].startswith("Done") and status_name.endswith(revision):
            return 0
        time.sleep(0.05)
    print("no verified end")
    return 1


def log_lines(app):
    window = find(app, lambda n: n.getRole() == pyatspi.ROLE_DIALOG and n.name == "Log")
    text = window and find(window, lambda n: n.getRole() == pyatspi.ROLE_TEXT)
    if not text:
        print("no log text")
        return 1
    content = text.queryText()
    print(content.getText(0, content.characterCount))
    return 0


def shown_texts(app):
    roles = (pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PROGRESS_BAR)
    for node in descendants(app):
        if node.getRole() in roles and node.getState().contains(pyatspi.STATE_SHOWING) and node.name:
            print(node.name)
        elif node.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG) and node.name:
            print(node.name)
    return 0


def read_tree(node):
    """Reads every object below node; returns how many were read and how many went away
    while being read (a box that closes), which a screen reader takes in its stride."""
    read, gone = 0, 0
    try:
        node.name, node.getRole(), node.getState()
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
        read += 1
    except GLib.GError:
        return read, gone + 1
    for child in children:
        if child is not None:
            child_read, child_gone = read_tree(child)
            read, gone = read + child_read, gone + child_gone
    return read, gone


def full_reads(name, count):
    for read in range(count):
        app = application(name, timeout_s=5)
        if app is None:
            print("not listed at read", read)
            return 1
        nodes, gone = read_tree(app)
        print("read", read, nodes, "gone", gone)
    return 0


def empty_objects(app):
    empty = []
    for node in descendants(app):
        if not node.name and node.childCount == 0:
            path, parent = [], node
            while parent is not None and parent != app:
                path.append(parent.getRoleName())
                parent = parent.parent
            empty.append(" < ".join(path))
    for path in empty:
        print("empty:", path)
    print("objects without name and children:", len(empty))
    return 1 if empty else 0


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 0 if argv[1:] == ["--help"] else 2
    command, name = argv[1], argv[2]
    app = application(name)
    if app is None:
        print("application not listed:", name)
        return 1
    if command == "find":
        return 0
    if command == "upgrade":
        return upgrade(app, argv[3])
    if command == "watch":
        return watch(app, argv[3])
    if command == "log":
        return log_lines(app)
    if command == "texts":
        return shown_texts(app)
    if command == "empty":
        return empty_objects(app)
    if command == "reads":
        return full_reads(name, int(argv[3]))
    print("unknown command", command)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
