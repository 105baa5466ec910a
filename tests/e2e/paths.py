"""End-to-end paths through the program as a person walks them: real windows under a window
manager, every control found by the caption a person reads, the results checked in the files the
program leaves with independent readers (astropy, Pillow).

  paths.py PATH PROGRAM FOLDER

runs one path (see PATHS) with the executable PROGRAM; the path's files, its log, the program's
output and, when it fails, a screenshot and the accessibility tree are left in FOLDER. Exit code
0 when the path held, 1 when it failed, 77 when it is skipped. run_path starts it inside its own
X server and D-Bus session.
"""
import os
import sys
import time
import traceback

import numpy as np

import desktop
import files
from desktop import (STEP_SECONDS, Desktop, Program, StepFailed, TimeUp, children, click, descendants,
                     do_action, extents, find, find_all, is_checked, is_editable, is_enabled,
                     is_showing, keys, log, menu, name_of, press, role_of, type_text, wait_for)

PATH_SECONDS = 100  # the longest one path may take; the program is killed at the end either way
SKIPPED = 77

# Roles of the controls a person presses; each must carry a name.
PRESSABLE = {"push button", "toggle button", "check box", "radio button", "menu item",
             "check menu item", "radio menu item", "page tab"}

SCREEN = (1280, 1024)  # the virtual screen run_path asks for


class Check:
    """What one path works with: its folder and the program runs it started."""

    def __init__(self, executable, folder):
        self.executable = executable
        self.folder = folder
        self.programs = []

    def start(self, *arguments):
        """Starts the program with a fresh program folder of its own."""
        home = os.path.join(self.folder, f"home{len(self.programs) + 1}")
        program = Program(self.executable, home, os.path.join(self.folder, "program.log"),
                          arguments, folder=self.folder).start()
        self.programs.append(program)
        return program

    def path(self, name):
        return os.path.join(self.folder, name)


def expect(condition, message):
    if not condition:
        raise StepFailed(message)


def settle(what, probe, seconds=STEP_SECONDS):
    """Waits until `probe` gives None (all is as expected); fails with the last thing it said."""
    said = ["nothing was read"]

    def holds():
        try:
            said[0] = probe()
        except (OSError, ValueError) as error:  # a file the program is still writing
            said[0] = str(error)
            return False
        return said[0] is None
    try:
        wait_for(what, holds, seconds, interval=0.2)
    except TimeUp:
        raise
    except StepFailed:
        raise StepFailed(f"{what}: {said[0]}")


def slot_folder(program):
    return os.path.join(program.home, "temp")


def slot_zero(program):
    planes, _ = files.slot_planes(slot_folder(program), 0)
    return planes


def settled_slot_zero(program, unlike=None, what="undo slot 0"):
    """Slot 0 once it has been written completely (two reads alike), and differs from `unlike`."""
    found = {}

    def probe():
        first = slot_zero(program)
        time.sleep(0.2)
        second = slot_zero(program)
        if files.difference(first, second) is not None:
            return "still being written"
        if unlike is not None and files.difference(second, unlike) is None:
            return "unchanged"
        found["planes"] = second
        return None
    settle(what, probe)
    return found["planes"]


def expect_slot_zero(program, expected, what):
    settle(f"undo slot 0 holds {what}", lambda: files.difference(slot_zero(program), expected, what))


def expect_named_controls(window):
    """Every control of `window` a person can press has a name to be found by."""
    unnamed = [f"{role_of(n)} at {extents(n)}" for n in descendants(window, into_lists=False)
               if role_of(n) in PRESSABLE and not name_of(n).strip()]
    expect(not unnamed, f"controls without a name in {name_of(window)!r}: {unnamed}")


def expect_on_screen(window):
    """The window lies on the screen and each of its controls is shown inside it with an area."""
    wx, wy, ww, wh = extents(window)
    expect(ww > 0 and wh > 0 and wx >= 0 and wy >= 0 and wx + ww <= SCREEN[0] and wy + wh <= SCREEN[1],
           f"{name_of(window)!r} lies at {(wx, wy, ww, wh)}, not on the screen")
    controls = [n for n in descendants(window, into_lists=False)
                if role_of(n) in PRESSABLE | {"combo box", "slider", "spin button", "text"}]
    expect(controls, f"{name_of(window)!r} shows no controls")
    for control in controls:
        x, y, w, h = extents(control)
        inside = wx <= x and wy <= y and x + w <= wx + ww and y + h <= wy + wh
        expect(w > 0 and h > 0 and inside,
               f"{role_of(control)} {name_of(control)!r} of {name_of(window)!r} lies at "
               f"{(x, y, w, h)}, outside the window at {(wx, wy, ww, wh)}")


def button(window, caption):
    return find(window, "push button", caption, what=f"button {caption!r} in {name_of(window)!r}")


def launcher_button(launcher, caption):
    # The launcher's captions carry trailing blanks that line them up beside their glyphs.
    return find(launcher, "push button", lambda n: n.rstrip() == caption,
                what=f"launcher button {caption!r}")


def show_editor(program):
    launcher = program.window("Launcher")
    expect_named_controls(launcher)
    press(launcher_button(launcher, "Editor"))
    return program.window("Editor")


def editor_of(program):
    return program.window(lambda n: n.startswith("Editor"))


def type_file_name(dialog, path_name, confirm):
    """Types the file's name into the dialog's name field, as a person types it, and presses the
    dialog's `confirm` button. The name is typed relative to the folder the dialog shows, going
    to the file's folder first when it shows another (typing the whole path of a file in the
    folder shown lets Qt's dialog take the folder for the file)."""
    folder, name = os.path.split(path_name)
    field = find(dialog, "text", "File name:", what="the dialog's file name field")
    look_in = find(dialog, "combo box", lambda n: n.startswith("/"), what="the dialog's folder")

    def type_and_confirm(text):
        field.queryComponent().grabFocus()
        wait_for("the file name field to take the focus",
                 lambda: desktop.has_state(field, desktop.pyatspi.STATE_FOCUSED))
        type_text(text)
        wait_for(f"{text!r} in the file name field", lambda: field.queryText().getText(0, -1) == text)
        press(button(dialog, confirm))

    if os.path.realpath(name_of(look_in)) != os.path.realpath(folder):
        type_and_confirm(folder)
        wait_for(f"the dialog in {folder}",
                 lambda: os.path.realpath(name_of(look_in)) == os.path.realpath(folder))
    type_and_confirm(name)


def open_through_dialog(program, path):
    menu(editor_of(program), "File", "Open...")
    dialog = program.window("Open")
    expect_named_controls(dialog)
    type_file_name(dialog, path, "Open")
    program.no_window("Open")


def save_through_dialog(program, filter_text, name):
    """File > Save... with the filter whose description is `filter_text`, chosen in the dialog's
    list of file types, and `name` typed without an ending."""
    menu(editor_of(program), "File", "Save...")
    dialog = program.window("Save As")
    types = find(dialog, "combo box", lambda n: "(*." in n, what="the dialog's list of file types")
    if not name_of(types).startswith(filter_text):
        do_action(types, "ShowMenu")
        click(find(types, "list item", lambda n: n.startswith(filter_text),
                   what=f"file type {filter_text!r}"))
        wait_for(f"file type {filter_text!r} chosen", lambda: name_of(types).startswith(filter_text))
    type_file_name(dialog, name, "Save")
    program.no_window("Save As")


def editable_text(window, what):
    """The first field of `window` that takes typing (not a read-only log)."""
    return wait_for(what, lambda: next((n for n in find_all(window, "text") if is_editable(n)), None))


def show_layers_panel(editor):
    press(find(editor, "page tab", "Utilities"))
    return find(editor, "list item", "RGB", what="the Layers panel").parent


def choose_layer(program, row_text):
    """Clicks the row of the Layers panel, as a person does (the panel answers clicks only)."""
    editor = editor_of(program)
    panel = show_layers_panel(editor)
    program.activate(editor)
    click(find(panel, "list item", lambda n: n == row_text or n.startswith(row_text + " "),
               what=f"Layers row {row_text!r}"))


def in_single_plane_mode(program):
    """Waits for the single-plane mode, in which the "Layer filters" menu is enabled."""
    bar = find(editor_of(program), "menu bar")
    wait_for("the single-plane menus", lambda: is_enabled(find(bar, "menu item", "Layer filters")))


def message_box(program, text, seconds=STEP_SECONDS):
    """The message box showing `text`, waited for; with seconds=0 looked for once (None when it
    is not there)."""
    def probe():
        for window in program.windows():
            if any(name_of(n) == text for n in find_all(window, "label")):
                return window
        return None
    return wait_for(f"the message {text!r}", probe, seconds) if seconds else probe()


# ---- the paths ----

PATHS = {}


def path(name, skip=None):
    def register(function):
        PATHS[name] = (function, skip)
        return function
    return register


@path("start_with_fits")
def start_with_fits(check):
    """Started with a FITS file on the command line: the editor shows it, slot 0 holds it."""
    fits_path = check.path("start.fits")
    expected = files.make_fits(fits_path, 40, 30, seed=1)
    program = check.start(fits_path)
    editor = program.window("Editor - (FITS) " + fits_path)
    expect_named_controls(editor)
    expect_named_controls(program.window("Launcher"))
    expect_slot_zero(program, expected, "the file's planes")
    _, info = files.slot_planes(slot_folder(program), 0)
    expect(info == ["RGB", "rgb"], f"slot 0 records {info}, not the colour composite in RGB")


@path("open_through_dialog")
def open_through_dialog_path(check):
    """File > Open through the file dialog, the name typed: FITS, PNG and JPEG."""
    fits_path, png_path, jpeg_path = check.path("a.fits"), check.path("b.png"), check.path("c.jpg")
    fits_planes = files.make_fits(fits_path, 33, 21, seed=2)
    files.make_picture(png_path, 27, 18, seed=3)
    files.make_picture(jpeg_path, 24, 16, seed=4)
    program = check.start()
    show_editor(program)
    for path_name, caption, expected in [
            (fits_path, "Editor - (FITS) ", fits_planes),
            (png_path, "Editor - ", files.picture_planes(png_path).astype(np.uint16) * 257),
            (jpeg_path, "Editor - (JPG) ", files.picture_planes(jpeg_path).astype(np.uint16) * 257)]:
        log(f"open {os.path.basename(path_name)}")
        open_through_dialog(program, path_name)
        program.window(caption + path_name)
        expect_slot_zero(program, expected, f"the planes of {os.path.basename(path_name)}")


@path("operations_and_undo")
def operations_and_undo(check):
    """One operation from each menu that changes samples, Undo from the Undo button's drop-down
    back to the file, then "Red" in the Layers panel and a "Layer filters" tool on that plane."""
    fits_path = check.path("colour.fits")
    original = files.make_fits(fits_path, 40, 30, seed=5)
    program = check.start(fits_path)
    editor = program.window("Editor - (FITS) " + fits_path)
    before = settled_slot_zero(program)
    expect(files.difference(before, original) is None, "slot 0 does not hold the file")

    def frame():
        frame_window = program.window("Frame")
        expect_named_controls(frame_window)
        press(button(frame_window, "Apply"))

    def copy_first():
        menu(editor, "Edit", "Copy image")  # takes no snapshot; the paste makes an image of it

    # (menu path, what comes before it, what comes after it, the result when it is exact)
    operations = [
        (("Image", "Negative"), None, None, lambda planes: 65535 - planes),
        (("Edit", "Paste as new image"), copy_first, None, None),
        (("Filters", "Sharpening", "Light "), None, None, None),
        (("Effects", "Decorations", "Frame..."), None, frame, None),
        (("Tools", "Test image", "Color"), None, None, None),
    ]
    for items, first, then, result in operations:
        log("operation " + " > ".join(items))
        if first:
            first()
        menu(editor, *items)
        if then:
            then()
        after = settled_slot_zero(program, unlike=before, what=" > ".join(items) + " in slot 0")
        if result is not None:
            expect(files.difference(after, result(before)) is None,
                   f"{' > '.join(items)}: {files.difference(after, result(before))}")
        before = after

    # Back to the file: the drop-down's "- 5 operations" restores slot 5. A restore takes no
    # snapshot, so slot 0 keeps the last operation's image.
    undo = find(editor, "push button", "Undo", what="the Undo button")
    do_action(undo, "ShowMenu")
    drop_down = wait_for("the Undo drop-down", lambda: next(
        (m for m in children(undo) if is_showing(m)), None))
    # The outer frame has enlarged the canvas: the Info labels show when the file is back.
    expect(before.shape != original.shape, f"the frame left the size at {before.shape}")
    click(find(drop_down, "menu item", f"- {len(operations)} operations"))
    wait_for("the restored file's size", lambda: find_all(editor, "label", "40 pix.") and
             find_all(editor, "label", "30 pix."))
    expect(files.difference(slot_zero(program), before) is None, "the restore took a snapshot")

    # "Red" in the Layers panel, then "Layer filters" > "Darkness" > "More" on the red plane:
    # the next snapshot holds the restored file's green and blue and its red made darker.
    choose_layer(program, "Red")
    in_single_plane_mode(program)
    menu(editor, "Layer filters", "Darkness", "More")
    red = original[0].astype(np.float64)
    expected = original.copy()
    expected[0] = np.rint(red * red / 65535).astype(np.uint16)
    expect_slot_zero(program, expected, "the file with its red plane darker")


def apply_tool_window(program, items, caption, prepare=None):
    """Shows a dockable tool window from its menu item, applies it unpinned (which hides it),
    and shows it again: it comes back on screen with its controls."""
    log("tool window " + caption)
    editor = editor_of(program)
    before = settled_slot_zero(program)
    menu(editor, *items)
    window = program.window(caption)
    expect_named_controls(window)
    expect_on_screen(window)
    if prepare:
        prepare(window)
    press(button(window, "Apply"))
    program.no_window(caption)
    settled_slot_zero(program, unlike=before, what=f"{caption!r} applied, in slot 0")
    menu(editor, *items)
    window = program.window(caption)
    expect_on_screen(window)
    press(button(window, "Close"))
    program.no_window(caption)


@path("tool_windows")
def tool_windows(check):
    """Each dockable tool window shown, applied unpinned, shown again: its controls on screen."""
    fits_path = check.path("tools.fits")
    files.make_fits(fits_path, 48, 32, seed=6)
    program = check.start(fits_path)
    program.window("Editor - (FITS) " + fits_path)

    def move_slider(window):
        """A few steps up the window's slider: at its first position the tool changes nothing."""
        slider = find(window, "slider", what=f"the slider of {name_of(window)!r}")
        start = slider.queryValue().currentValue
        for _ in range(5):
            do_action(slider, "Increase")
        wait_for("the slider moved", lambda: slider.queryValue().currentValue >= start + 5)

    def first_filter(window):
        filters = find(window, "combo box", what="the filter list")
        do_action(filters, "ShowMenu")
        items = wait_for("the filters", lambda: [n for n in find_all(filters, "list item")
                                                 if name_of(n).strip()])
        click(items[0])
        wait_for("a filter chosen", lambda: name_of(filters).strip())

    for items, caption, prepare in [
            (("Filters", "Colors", "Color balance ..."), "Color balance", None),
            (("Filters", "Filtering masks..."), "Filtering masks", first_filter),
            (("Filters", "Smoothing..."), "Smoothing", None),
            (("Filters", "Unsharp mask..."), "Unsharp mask", None)]:
        apply_tool_window(program, items, caption, prepare)
    choose_layer(program, "Red")
    in_single_plane_mode(program)
    for items, caption, prepare in [(("Layer filters", "Brightness..."), "Brightness", move_slider),
                                    (("Layer filters", "Gamma..."), "Gamma", move_slider),
                                    (("Layer filters", "Sharpening..."), "Sharpening", None)]:
        apply_tool_window(program, items, caption, prepare)


@path("save_through_dialog")
def save_through_dialog_path(check):
    """File > Save in FITS 48-bit, PNG, TIFF and BMP, each chosen in the dialog's list of file
    types and the name typed without an ending; every file read back."""
    fits_path = check.path("save.fits")
    planes = files.make_fits(fits_path, 37, 23, seed=7, levels=256)  # samples k x 257
    program = check.start(fits_path)
    program.window("Editor - (FITS) " + fits_path)
    expect_slot_zero(program, planes, "the file's planes")
    bytes_shown = (planes // 257).astype(np.uint8)  # the 8-bit writers' values, display 0..65535
    for filter_text, name, ending, read, expected in [
            ("FITS 48-bit (*.fits)", "saved_fits", ".fits", files.fits_planes, planes),
            ("Portable Network Graphics (*.png)", "saved_png", ".png", files.picture_planes, bytes_shown),
            ("TIFF 24-bit(*.tif)", "saved_tif", ".tif", files.picture_planes, bytes_shown),
            ("Bitmap 24-bit (*.bmp)", "saved_bmp", ".bmp", files.picture_planes, bytes_shown)]:
        log(f"save as {filter_text}")
        save_through_dialog(program, filter_text, check.path(name))
        written = check.path(name + ending)
        settle(f"{name + ending} read back", lambda: files.difference(read(written), expected, name + ending))


@path("script_over_folder")
def script_over_folder(check):
    """A script run over a folder of three BMP files writes three numbered files in output/."""
    # The Run window's folder list starts at the home folder (run_path gives each path one of
    # its own): the pictures lie in a folder there, as a person's pictures do.
    home = os.path.realpath(os.environ["HOME"])
    folder = os.path.join(home, "pictures")
    os.makedirs(folder, exist_ok=True)
    inputs = []
    for i in range(3):
        path_name = os.path.join(folder, f"p{i}.bmp")
        files.make_picture(path_name, 20 + i, 14, seed=10 + i)
        inputs.append(files.picture_planes(path_name))
    program = check.start()
    editor = show_editor(program)
    menu(editor, "Tools", "Script editor...")
    scripts = program.window("Script editor")
    expect_named_controls(scripts)
    script = editable_text(scripts, "the script text")
    script.queryComponent().grabFocus()
    wait_for("the script text to take the focus",
             lambda: desktop.has_state(script, desktop.pyatspi.STATE_FOCUSED))
    type_text("save_bmp;")
    wait_for("the script typed", lambda: "save_bmp;" in script.queryText().getText(0, -1))
    press(button(scripts, "Run..."))
    runner = program.window("Run")
    expect_named_controls(runner)
    every_file = find(runner, "radio button", "all files in the specified directory")
    if not is_checked(every_file):
        press(every_file)
    # The folder: the list shows the home folder chosen; it is clicked, opened (Right), and
    # "pictures" under it clicked.
    folders = find(runner, "tree", what="the folder list of the Run window")
    home_row = wait_for("the home folder chosen in the folder list", lambda: next(
        (n for n in children(folders) if name_of(n) == os.path.basename(home) and
         desktop.has_state(n, desktop.pyatspi.STATE_SELECTED)), None))
    program.activate(runner)
    click(home_row)
    keys("Right")
    below_home = extents(home_row)[1]
    click(wait_for("the pictures folder under the home folder", lambda: next(
        (n for n in children(folders) if name_of(n) == "pictures" and extents(n)[1] > below_home),
        None)))
    types = find(runner, "combo box", lambda n: n.endswith(")"), what="the file type list")
    if name_of(types) != "Bitmap (*.bmp)":
        do_action(types, "ShowMenu")
        click(find(types, "list item", "Bitmap (*.bmp)"))
    press(button(runner, "Run"))
    output = os.path.join(program.home, "output")
    written = [os.path.join(output, f"save00{i}.bmp") for i in (1, 2, 3)]

    def all_written():
        missing = [os.path.basename(p) for p in written if not os.path.exists(p)]
        if missing:
            return f"missing {missing}"
        results = [files.picture_planes(p) for p in written]
        for source in inputs:
            if not any(files.difference(r, source) is None for r in results):
                return f"no file of output/ equals the input of size {source.shape}"
        return None
    settle("three numbered files in output/", all_written)


def close_with_window_manager(program, window, closed):
    """Closes the window as its close box does: the window manager asks it to close (alt+F4 to
    the active window). `closed` tells when the close has taken effect. Under a heavy load the
    window manager may miss a key now and then: the keys go once more before the step fails."""
    for attempt in range(3):
        program.activate(window)
        keys("alt+F4")
        try:
            return wait_for(f"{name_of(window)!r} closed by the window manager", closed,
                            STEP_SECONDS if attempt == 2 else 5)
        except TimeUp:
            raise
        except StepFailed:
            if attempt == 2:
                raise
            log(f"alt+F4 to {name_of(window)!r} took no effect; again")


def expect_settings_written(program):
    settle("settings.txt with 46 lines", lambda: None if len(files.settings_lines(program.home)) == 46
           else f"{len(files.settings_lines(program.home))} lines")
    expect(os.path.exists(os.path.join(program.home, "MRU.txt")), "no MRU.txt")


QUESTION = "Are you sure you want to close the application? All unsaved information will be lost."


@path("close_and_confirm")
def close_and_confirm(check):
    """Closing the editor and then the launcher ends the program with exit code 0 and a
    46-line settings.txt; with an image (FITS, BMP) the question comes and "No" keeps it."""
    log("no image: the editor, then the launcher")
    program = check.start()
    editor = show_editor(program)
    close_with_window_manager(program, editor, lambda: not is_showing(editor))
    expect(program.running(), "the program ended with the launcher still open")
    press(launcher_button(program.window("Launcher"), "Close launcher"))
    code = program.wait_exit()
    expect(code == 0, f"exit code {code}")
    expect_settings_written(program)

    fits_path, bmp_path = check.path("close.fits"), check.path("close.bmp")
    files.make_fits(fits_path, 30, 20, seed=8)
    files.make_picture(bmp_path, 25, 15, seed=9)
    for path_name, caption, width in [(fits_path, "Editor - (FITS) ", "30 pix."),
                                      (bmp_path, "Editor - (BMP) ", "25 pix.")]:
        log(f"with {os.path.basename(path_name)}: the launcher, then the editor")
        program = check.start(path_name)
        program.window(caption + path_name)
        press(launcher_button(program.window("Launcher"), "Close launcher"))
        program.no_window("Launcher")
        expect(program.running(), "closing the launcher ended the program while the editor was open")
        editor = program.window(caption + path_name)
        question = close_with_window_manager(program, editor, lambda: message_box(program, QUESTION, 0))
        expect_named_controls(question)
        press(button(question, "No"))
        wait_for("the question to close", lambda: not is_showing(question))
        expect(program.running(), "the program ended after No")
        editor = program.window(caption + path_name)
        expect(find_all(editor, "label", width), "the image is gone")
        press(button(close_with_window_manager(program, editor, lambda: message_box(program, QUESTION, 0)),
                     "Yes"))
        code = program.wait_exit()
        expect(code == 0, f"exit code {code}")
        expect_settings_written(program)


# ---- running one path ----

def dump_tree(program, path_name):
    """The program's windows as the accessibility tree shows them, for the failure's log."""
    with open(path_name, "w") as out:
        try:
            for window in children(program.app()):
                out.write(f"[{role_of(window)}] {name_of(window)!r} showing={is_showing(window)}\n")
                stack = [(child, 1) for child in reversed(children(window))]
                while stack:
                    node, depth = stack.pop()
                    if not is_showing(node):
                        continue
                    out.write("  " * depth + f"[{role_of(node)}] {name_of(node)!r}\n")
                    stack.extend((c, depth + 1) for c in reversed(children(node)))
        except Exception as error:
            out.write(f"(the tree could not be read: {error})\n")


def main():
    name = sys.argv[1]
    executable, folder = (os.path.abspath(a) for a in sys.argv[2:4])
    function, skip = PATHS[name]
    if skip:
        print(f"skipped: {skip}")
        return SKIPPED
    os.makedirs(folder, exist_ok=True)
    log(f"path {name}: {function.__doc__.split(chr(10))[0]}")
    desktop.limit_path(PATH_SECONDS)
    with Desktop(folder) as session:
        check = Check(executable, folder)
        try:
            function(check)
            log("path held")
            return 0
        except Exception as error:
            desktop.limit_path(0)
            log(f"FAILED: {error}")
            traceback.print_exc(file=sys.stdout)
            shot = os.path.join(folder, f"{name}-failure.png")
            session.screenshot(shot)
            if check.programs:
                dump_tree(check.programs[-1], os.path.join(folder, f"{name}-tree.txt"))
            log(f"screenshot {shot}; program output {os.path.join(folder, 'program.log')}")
            return 1
        finally:
            desktop.limit_path(0)
            for program in check.programs:
                program.kill()


if __name__ == "__main__":
    sys.exit(main())
