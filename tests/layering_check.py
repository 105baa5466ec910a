#!/usr/bin/env python3
"""The layering of src/, read from its #include lines.

1. Outside a windows/ folder and src/frame/, src/platform/ and src/app/, no file includes a Qt
   Widgets header (widget, dialog, chart and printing classes) or a header of a windows/ folder:
   operations, codecs, models and runners stay widget-free.
2. src/core/ includes nothing of src/ outside src/core/.
3. A codec (the files that turn bytes into planes and back) never includes src/document/.

Usage: layering_check.py SRC_DIR       checks the tree; prints each fault, exit code 1 on any
       layering_check.py --self-test   plants one fault of each kind in a copy and expects them
"""
import os
import re
import shutil
import sys
import tempfile

# The headers of the widget classes and of the modules built on them. QAction, QActionGroup
# and QShortcut live in Qt Gui but exist only for menus and toolbars, so they count too.
WIDGET_HEADERS = {
    "QtWidgets", "QtCharts", "QtPrintSupport", "QtMultimediaWidgets",
    "QWidget", "QLabel", "QDialog", "QMenu", "QMenuBar", "QAction", "QActionGroup", "QShortcut",
    "QMainWindow", "QApplication", "QPushButton", "QToolButton", "QAbstractButton", "QCheckBox",
    "QRadioButton", "QButtonGroup", "QComboBox", "QSpinBox", "QDoubleSpinBox", "QSlider",
    "QAbstractSlider", "QScrollBar", "QDial", "QLineEdit", "QTextEdit", "QPlainTextEdit",
    "QTextBrowser", "QListWidget", "QListView", "QTreeWidget", "QTreeView", "QTableWidget",
    "QTableView", "QHeaderView", "QAbstractItemView", "QTabWidget", "QTabBar", "QToolBar",
    "QStatusBar", "QGroupBox", "QFrame", "QProgressBar", "QScrollArea", "QAbstractScrollArea",
    "QSplitter", "QStackedWidget", "QDockWidget", "QLayout", "QBoxLayout", "QVBoxLayout",
    "QHBoxLayout", "QGridLayout", "QFormLayout", "QStackedLayout", "QSpacerItem",
    "QSizePolicy", "QMessageBox", "QFileDialog", "QColorDialog", "QFontDialog", "QInputDialog",
    "QProgressDialog", "QErrorMessage", "QFileSystemModel", "QStyle", "QStyleOption",
    "QStylePainter", "QStyleFactory", "QRubberBand", "QSizeGrip", "QSplashScreen", "QToolTip",
    "QWhatsThis", "QCompleter", "QCalendarWidget", "QDateTimeEdit", "QDateEdit", "QTimeEdit",
    "QLCDNumber", "QKeySequenceEdit", "QMdiArea", "QMdiSubWindow", "QWizard", "QWidgetAction",
    "QGraphicsView", "QGraphicsScene", "QGraphicsItem", "QSystemTrayIcon", "QFocusFrame",
    "QChart", "QChartView", "QLineSeries", "QAreaSeries", "QBarSeries", "QBarSet",
    "QScatterSeries", "QValueAxis", "QCategoryAxis", "QPrinter", "QPrintDialog",
    "QPrintPreviewDialog", "QPrintPreviewWidget", "QPageSetupDialog", "QVideoWidget",
}
# Where a widget module's headers are installed, every class header of it counts as well.
WIDGET_MODULES = ("QtWidgets", "QtCharts", "QtPrintSupport", "QtMultimediaWidgets")
QT_INCLUDE_ROOTS = ("/usr/include/x86_64-linux-gnu/qt6", "/usr/include/qt6")

# Folders where widgets belong: every windows/ folder, and the frame, platform and entry point.
WIDGET_FOLDERS = re.compile(r"^(frame|platform|app)/|/windows/")

# The codecs: readers and writers of file formats, which know bytes and planes only.
CODECS = re.compile(
    r"^formats/(\w+_codec|\w+_writer|gif_\w+|bmp_blend|image_classes|picture_reading|plugin_pictures"
    r"|pixel_rows|tiff_memory_file|jpeg_error_trap|decode_limits|decoded_image|encoded_file)\.(h|cpp)$"
    r"|^filters/frequency_file\.(h|cpp)$|^pixelops/palette_file\.(h|cpp)$|^acquisition/task_list\.(h|cpp)$")

# Files allowed to break a rule, each with its reason. None are needed today.
EXCEPTIONS = {}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def widget_headers():
    names = set(WIDGET_HEADERS)
    for root in QT_INCLUDE_ROOTS:
        for module in WIDGET_MODULES:
            folder = os.path.join(root, module)
            if os.path.isdir(folder):
                names.update(n for n in os.listdir(folder) if re.fullmatch(r"Q[A-Z]\w*", n))
    return names


def faults(src):
    widgets = widget_headers()
    found = []
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            if rel in EXCEPTIONS:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    angle, header = m.group(1) == "<", m.group(2)
                    where = "%s:%d: #include %s" % (rel, number, header)
                    module_header = header.split("/")[-1]
                    if not WIDGET_FOLDERS.search(rel):
                        if angle and (module_header in widgets or header.split("/")[0] in WIDGET_MODULES):
                            found.append(where + " (a widget header outside a windows/ folder)")
                        elif not angle and "/windows/" in "/" + header:
                            found.append(where + " (a window header outside a windows/ folder)")
                    if rel.startswith("core/") and not angle and "/" in header and not header.startswith("core/"):
                        found.append(where + " (core/ includes only core/)")
                    if CODECS.search(rel) and not angle and header.startswith("document/"):
                        found.append(where + " (a codec never reaches the document)")
    return found


def self_test():
    """Each planted include must be reported, and nothing else."""
    here = os.path.dirname(os.path.abspath(__file__))
    src = os.path.join(os.path.dirname(here), "src")
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "src")
        shutil.copytree(src, copy, ignore=shutil.ignore_patterns("*.o", "*.a"))
        before = faults(copy)
        plants = {
            "pixelops/tone.cpp": "#include <QLabel>",
            "filters/convolution.cpp": '#include "filters/windows/sharpening_window.h"',
            "core/plane.h": '#include "formats/decoded_image.h"',
            "formats/tga_codec.cpp": '#include "document/editor_document.h"',
        }
        for rel, line in plants.items():
            with open(os.path.join(copy, rel), "a") as f:
                f.write("\n" + line + "\n")
        after = [f for f in faults(copy) if f not in before]
        missing = [rel for rel in plants if not any(f.startswith(rel + ":") for f in after)]
        for rel in missing:
            print("planted include not reported:", rel, plants[rel])
        for f in after:
            print("reported:", f)
        return 1 if missing or len(after) != len(plants) else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    found = faults(argv[1])
    for f in found:
        print(f)
    print("%d layering faults" % len(found))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
