#!/usr/bin/python3
# What a screen reader gets from the real program, read through AT-SPI as a
# screen reader reads it: the events it is sent and the objects they name.
# The program runs on an X display (Xvfb) with the session bus and the
# accessibility bus of this run alone; keys and taps reach it through the X
# server (xdotool), as a user's do.
#
# CTest runs it as
#   tests/on_xvfb.sh 240x320 dbus-run-session -- /usr/bin/python3 tst_atspi.py ZOLVIN
# Debian's pyatspi is installed for the system Python only, hence
# /usr/bin/python3 and not whichever python3 comes first on PATH.

import ctypes
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

# Everything waits for what it needs with a deadline of its own; on a loaded
# machine these are far above what a run takes, and a run that misses one
# fails at once instead of hanging.
WAIT = 15.0
LAUNCH_WAIT = 20.0

ENTRIES = [
    ("E100", "Куркумин", "ЕС и США", "Краситель", "Жёлтый краситель из куркумы."),
    ("E260", "Уксусная кислота", "ЕС", "Регулятор кислотности", ""),
    ("E330", "Лимонная кислота", "ЕС", "Антиоксидант", ""),
    ("E334", "Винная кислота", "ЕС", "Регулятор кислотности", ""),
]
DB_VERSION = "2026.12"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def write_database(path):
    db = sqlite3.connect(path)
    db.executescript("CREATE TABLE etable (code TEXT, title TEXT, status TEXT, comments TEXT, descr TEXT);"
                     "CREATE TABLE version (version TEXT);")
    db.executemany("INSERT INTO etable VALUES (?, ?, ?, ?, ?)", ENTRIES)
    db.execute("INSERT INTO version VALUES (?)", (DB_VERSION,))
    db.commit()
    db.close()


def become_subreaper():
    # The accessibility bus and its registry are started by the bus launcher
    # and outlive it for a moment; as their subreaper this process collects
    # them, so that nothing of the run is left behind, not even a zombie.
    PR_SET_CHILD_SUBREAPER = 36
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def a11y_bus_is_up():
    # Asked of the session bus itself: a call to org.a11y.Bus would make the
    # session bus start a launcher of its own, outside this run's control.
    result = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                            capture_output=True, text=True, timeout=5)
    return result.returncode == 0 and result.stdout.split()[-1:] == ["true"]


def start_a11y_bus():
    # The session bus would start the launcher on demand as well; started
    # here it is this run's own, in a process group of its own to end.
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"],
                                start_new_session=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + LAUNCH_WAIT
    while time.monotonic() < deadline:
        if launcher.poll() is not None:
            raise Failure("at-spi-bus-launcher ended with %s" % launcher.returncode)
        if a11y_bus_is_up():
            return launcher
        time.sleep(0.05)
    raise Failure("the accessibility bus did not come up in %.0f s" % LAUNCH_WAIT)


def end_group(process):
    # Ends the process and everything it started in its group, then collects
    # every child this process has, the orphans included.
    if process is None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            try:
                os.killpg(process.pid, 0)
            except ProcessLookupError:
                return
            time.sleep(0.05)
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


class Session:
    """The program under AT-SPI, with every event it sends recorded as
    (type, role, name, detail1, detail2, the source) at arrival."""

    def __init__(self, zolvin):
        from gi.repository import GLib
        import pyatspi
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.events = []
        self.seen = 0
        pyatspi.Registry.registerEventListener(self._record, "object:", "window:", "focus:")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1")
        self.process = subprocess.Popen([zolvin], env=env, start_new_session=True)
        self.app = self.wait_for(self._application, "the program on the accessibility bus")
        self.wait_event(lambda e: e.type == "window:activate" and e.name == "Zolvin", "the main window")

    class Event:
        def __init__(self, event):
            self.type = event.type
            self.source = event.source
            self.detail1 = event.detail1
            self.detail2 = event.detail2
            try:
                self.role = event.source.getRoleName()
                self.name = event.source.name
            except Exception:
                self.role = self.name = None

        def __repr__(self):
            return "%s %s %r (%s, %s)" % (self.type, self.role, self.name, self.detail1, self.detail2)

    def _record(self, event):
        self.events.append(Session.Event(event))

    def _application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app and app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                pass
        return None

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not self.context.iteration(False):
                time.sleep(0.005)

    def wait_for(self, probe, what, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while True:
            if self.process.poll() is not None:
                raise Failure("the program ended (%s) while waiting for %s" % (self.process.returncode, what))
            while self.context.iteration(False):
                pass
            found = probe()
            if found:
                return found
            if time.monotonic() > deadline:
                raise Failure("waited %.0f s in vain for %s" % (timeout, what))
            time.sleep(0.01)

    def wait_event(self, matches, what, timeout=WAIT):
        """The first event since the last one waited for that matches."""
        def probe():
            for index in range(self.seen, len(self.events)):
                if matches(self.events[index]):
                    self.seen = index + 1
                    return self.events[index]
            return None
        try:
            return self.wait_for(probe, what, timeout)
        except Failure as failure:
            recent = "\n    ".join(map(repr, self.events[self.seen:][-40:]))
            raise Failure("%s; events since the last step:\n    %s" % (failure, recent))

    def skip_events(self):
        self.seen = len(self.events)

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    # --- reading the tree -------------------------------------------------

    def find(self, role, name=None, root=None, pattern=None):
        """The first showing object of the role (and name) below root."""
        def walk(node):
            try:
                if node.getRoleName() == role and (name is None or node.name == name) \
                        and (pattern is None or re.fullmatch(pattern, node.name or "")) \
                        and node.getState().contains(self.pyatspi.STATE_SHOWING):
                    return node
                for i in range(node.childCount):
                    child = node.getChildAtIndex(i)
                    if child is None or child.getRoleName() == "table cell":
                        continue
                    found = walk(child)
                    if found:
                        return found
            except Exception:
                return None
            return None
        return walk(root or self.app)

    def wait_find(self, role, name=None, root=None, pattern=None):
        return self.wait_for(lambda: self.find(role, name, root, pattern), "%s %r" % (role, name or pattern))

    def labels_of(self, node):
        names = []
        for relation in node.getRelationSet():
            if relation.getRelationType() == self.pyatspi.RELATION_LABELLED_BY:
                names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
        return names

    # --- input through the X server ---------------------------------------

    def keys(self, *keys):
        for key in keys:
            subprocess.run(["xdotool", "key", "--delay", "0", key], check=True, timeout=10)

    def tap(self, node):
        box = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        check(box.width > 0 and box.height > 0, "%s %r has no place on the screen" % (node.getRoleName(), node.name))
        subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                        "click", "1"], check=True, timeout=10)


def named_change(role, name):
    return lambda e: e.type == "object:property-change:accessible-name" and e.role == role and e.name == name


def activated(role, name):
    return lambda e: e.type == "window:activate" and e.role == role and e.name == name


# --- the checks, in the order a user goes through the program -------------

def typing_speaks_the_display(s):
    # Each digit typed: the display announces its new value.
    for typed, shown in (("1", "1"), ("0", "10"), ("0", "100")):
        s.keys(typed)
        s.wait_event(named_change("label", "Набранный код: " + shown), "name change of the display to " + shown)


def keys_read_as_shown(s):
    main = s.wait_find("frame", "Zolvin")
    for caption, does in (("DEL", "Стирает весь набранный код"), ("OK", "Показывает добавку с набранным кодом")):
        button = s.find("push button", caption, main)
        check(button is not None, "no button named %r as it is captioned" % caption)
        check(button.description == does, "%s describes itself as %r" % (caption, button.description))


def lookup_reads_code_name_status_then_comments(s):
    s.skip_events()
    s.keys("Return")
    window = s.wait_event(activated("dialog", "Описание"), "the detail window appearing as a dialog")
    # What is read as the window appears: its description, the code, name
    # and status in that order ...
    check(window.source.description == "Код: E100. Название: Куркумин. Статус: ЕС и США",
          "the detail window describes itself as %r" % window.source.description)
    # ... then what has the focus: the comments, by their caption.
    focus = s.wait_event(lambda e: e.type == "object:state-changed:focused" and e.detail1 == 1,
                         "the focus in the detail window")
    memo = focus.source
    check(memo.getRoleName() == "text", "the focus went to %s %r" % (memo.getRoleName(), memo.name))
    check(s.labels_of(memo) == ["Комментарии:"], "the comments are labelled by %r" % s.labels_of(memo))
    text = memo.queryText()
    check(text.getText(0, -1) == "Краситель", "the comments read %r" % text.getText(0, -1))
    # Each field is labelled by the caption a sighted user reads beside it.
    for caption, shown in (("Код:", "Код: E100"), ("Название: ", "Название: Куркумин"),
                           ("Статус:", "Статус: ЕС и США")):
        field = s.find("label", shown, window.source)
        check(field is not None, "no field reading %r" % shown)
        check(s.labels_of(field) == [caption], "%r is labelled by %r" % (shown, s.labels_of(field)))
    s.keys("Return")
    s.wait_event(lambda e: e.type == "window:deactivate" and e.name == "Описание", "the detail window closing")
    s.wait_event(named_change("label", "Набранный код"), "the display emptied after the lookup")


def about_reads_both_versions(s):
    main = s.wait_find("frame", "Zolvin")
    s.skip_events()
    s.tap(s.wait_find("menu item", "Файл", main))
    s.tap(s.wait_find("menu item", "О программе"))
    window = s.wait_event(activated("dialog", "О программе"), "the About window appearing as a dialog")
    described = window.source.description
    check(re.fullmatch(r"Версия программы: [0-9][^ ]*\. Версия базы: %s\. Сайт: \S+" % re.escape(DB_VERSION), described),
          "the About window describes itself as %r" % described)
    s.tap(s.wait_find("menu item", "OK", window.source))
    s.wait_event(lambda e: e.type == "window:deactivate" and e.name == "О программе", "the About window closing")


def search_reads_count_filter_and_rows(s):
    main = s.wait_find("frame", "Zolvin")
    s.skip_events()
    s.tap(s.find("push button", "Поиск", main))
    window = s.wait_event(activated("dialog", "Поиск в наименовании"), "the search window").source
    ok = s.find("push button", "OK", window)
    check(ok is not None, "the search button is not named OK as it is captioned")
    check(ok.description == "Ищет добавки по части названия и статусу", "OK describes itself as %r" % ok.description)
    table = s.find("table", "Найденные добавки", window)
    check(table is not None, "no result table")

    # A search of every entry: the count is announced, and so is the new
    # content of the table, with its number of cells.
    s.skip_events()
    s.tap(ok)
    s.wait_event(named_change("status bar", "Итог поиска: Записей: 4"), "the count announced after a search")
    changed = s.wait_event(lambda e: e.type == "object:children-changed:add" and e.role == "table",
                           "the table announcing its new rows")
    check(changed.detail1 == 4 * 2, "the table announced %d cells for 4 rows of 2" % changed.detail1)

    # The status filter, reached with Tab, reads its value as it changes.
    s.keys("Tab")
    focus = s.wait_event(lambda e: e.type == "object:state-changed:focused" and e.detail1 == 1 and e.role == "combo box",
                         "the status filter taking the focus")
    check(focus.name == "Все", "the status filter reads %r" % focus.name)
    check(s.labels_of(focus.source) == ["Статус: "], "the filter is labelled by %r" % s.labels_of(focus.source))
    s.keys("Down")
    s.wait_event(named_change("combo box", "ЕС и США"), "the filter's new value")
    s.keys("Down")
    s.wait_event(named_change("combo box", "ЕС"), "the filter's next value")

    s.tap(ok)
    s.wait_event(named_change("status bar", "Итог поиска: Записей: 3"), "the count after the filtered search")
    changed = s.wait_event(lambda e: e.type == "object:children-changed:add" and e.role == "table",
                           "the table announcing the filtered rows")
    check(changed.detail1 == 3 * 2, "the table announced %d cells for 3 rows of 2" % changed.detail1)

    # The grid, reached with Tab, reads its current row, and the next as the
    # current row moves: code and name.
    def row_focused(code):
        def matches(e):
            return e.type == "object:state-changed:focused" and e.detail1 == 1 and e.role == "table cell" \
                and e.name == code
        return matches

    def check_row(cell, code, title):
        # Cells are the table's children row by row, code then name.
        index = cell.source.getIndexInParent()
        check(index % 2 == 0, "%s is cell %d, not the first of a row" % (code, index))
        name = table.getChildAtIndex(index + 1).name
        check(name == title, "the row of %s reads %r beside it" % (code, name))

    s.keys("Tab")
    check_row(s.wait_event(row_focused("E260"), "the first row read as the grid takes the focus"),
              "E260", "Уксусная кислота")
    s.keys("Down")
    check_row(s.wait_event(row_focused("E330"), "the next row read as the current row moves"),
              "E330", "Лимонная кислота")


CHECKS = [
    typing_speaks_the_display,
    keys_read_as_shown,
    lookup_reads_code_name_status_then_comments,
    about_reads_both_versions,
    search_reads_count_filter_and_rows,
]


def main():
    if len(sys.argv) != 2:
        print("usage: tst_atspi.py ZOLVIN", file=sys.stderr)
        return 2
    check_env = [name for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS") if not os.environ.get(name)]
    if check_env:
        print("FAIL: %s unset: run under tests/on_xvfb.sh and dbus-run-session" % ", ".join(check_env))
        return 1

    become_subreaper()
    started = time.monotonic()
    passed = failed = 0
    launcher = None
    session = None
    work = tempfile.mkdtemp(prefix="zolvin-atspi-")
    try:
        # The program looks for its database beside its executable.
        zolvin = os.path.join(work, "zolvin")
        shutil.copy(sys.argv[1], zolvin)
        write_database(os.path.join(work, "e.db3"))
        launcher = start_a11y_bus()
        import gi
        gi.require_version("Atspi", "2.0")
        session = Session(zolvin)
        for run in CHECKS:
            try:
                run(session)
                passed += 1
                print("PASS   : %s" % run.__name__, flush=True)
            except Exception as failure:  # a failed check, or an AT-SPI call that failed
                failed += 1
                print("FAIL!  : %s: %s: %s" % (run.__name__, type(failure).__name__, failure), flush=True)
                # The later checks start where this one should have ended.
                break
    except Exception as failure:
        failed += 1
        print("FAIL!  : setting up: %s: %s" % (type(failure).__name__, failure), flush=True)
    finally:
        if session:
            session.end()
        end_group(launcher)
        shutil.rmtree(work, ignore_errors=True)
    skipped = len(CHECKS) - passed - failed
    print("Took %.1f s" % (time.monotonic() - started))
    print("Totals: %d passed, %d failed, %d skipped" % (passed, failed, max(0, skipped)))
    return 0 if failed == 0 and passed == len(CHECKS) else 1


if __name__ == "__main__":
    sys.exit(main())
