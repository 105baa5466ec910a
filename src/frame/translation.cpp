/*
 * Loads a language file and applies its texts to windows. LoadLanguage reads the file's header,
 * reports its locales and, when the requested locale is listed, keeps one active TLcf. It also
 * installs a Qt translator that maps (context, source text) pairs to string resources through a
 * table of text ids. TranslateComponent fetches the resource named after a window's class and
 * splits each record key into a component and a property path. applyProps then sets the display
 * text that the path names on the matching owned object. The language stays active until
 * FreeLanguage, the next load or the end of the event loop.
 */
#include "frame/translation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QChart>
#include <QChartView>

#include <algorithm>
#include <span>

#include "core/file_io.h"
#include "platform/form.h"
#include "platform/radio_group.h"

namespace {

// This is the single language in effect. Resetting or replacing it destroys the previous TLcf,
// whose destructor takes its translator off the application.
std::unique_ptr<TLcf> activeLcf;
// Set by setQtTextIdsFile. While it is empty, qtTextIdsFile falls back to the file in the
// executable's folder.
QString qtTextIdsPath;

// The table of Qt text ids is a small file; anything larger is not read.
constexpr qint64 maxQtTextIdsSize = qint64(1) << 20;

orv::QtTextIds readQtTextIds()
{
    const QString path = orv::qtTextIdsFile();
    const auto bytes = orv::readWholeFile(path, nullptr, maxQtTextIdsSize);
    // When the read gives back nothing, the table is empty, and LcfTranslator::translate then
    // returns empty for every text.
    return bytes ? orv::parseQtTextIds(*bytes) : orv::QtTextIds();
}

// The language is freed when the event loop ends, which also takes its translator off Qt.
void freeLanguageAtExit()
{
    // The flag connects the handler only once, however many languages are loaded. Without an
    // application instance nothing is connected and the flag stays clear, so a later call can
    // still connect.
    static bool connected = false;
    if (connected || !QCoreApplication::instance()) return;
    connected = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { FreeLanguage(); });
}

} // namespace

// ---- The language file and its language ----------------------------------------------------

TLcf::TLcf(orv::PeResources module, orv::LcHeader header, int language)
    : Module(std::move(module)), Header(std::move(header)), Language(language),
      StringColumn(Header.stringColumn(language))
{
}

TLcf::~TLcf()
{
    // The translator is taken off Qt here, before the unique_ptr member frees it, so Qt never
    // keeps a pointer to a destroyed translator.
    if (Translator && QCoreApplication::instance()) QCoreApplication::removeTranslator(Translator.get());
}

std::optional<QString> TLcf::resourceString(int id) const
{
    // A string resource is stored under its id written in decimal; StringColumn then picks this
    // language's text out of it.
    const auto resource = Module.rcdata(QString::number(id));
    if (!resource) return std::nullopt;
    return orv::stringResourceText(*resource, StringColumn);
}

std::optional<TProps> TLcf::windowProps(const QString& className) const
{
    const auto resource = Module.rcdata(className);
    if (!resource) return std::nullopt;
    // The records are parsed for this language's index. A resource that does not parse counts as
    // no properties, the same as a missing one.
    const auto records = orv::parseWindowResource(*resource, Language);
    if (!records) return std::nullopt;
    TProps props;
    props.reserve(records->size());
    for (const orv::PropertyRecord& record : *records) {
        const QString key = QString::fromLatin1(record.key);
        // A key such as "Form11-ListBox1.Items(3)" splits at its first hyphen into the component
        // "Form11" and the path "ListBox1.Items(3)". A key without a hyphen becomes a component
        // name with an empty path.
        const qsizetype hyphen = key.indexOf(QLatin1Char('-'));
        TProp prop;
        prop.ComponentName = hyphen < 0 ? key : key.left(hyphen);
        prop.PropertyPath = hyphen < 0 ? QString() : key.mid(hyphen + 1);
        // HasText tells a record without text apart from one with an empty text; applyProps skips
        // the former.
        prop.HasText = record.text.has_value();
        if (record.text) prop.Text = *record.text;
        props.push_back(std::move(prop));
    }
    return props;
}

void TLcf::installTranslator(orv::QtTextIds ids)
{
    // The translator holds a reference to this TLcf, which owns it, so it cannot outlive the
    // resources it reads.
    Translator = std::make_unique<LcfTranslator>(*this, std::move(ids));
    if (QCoreApplication::instance()) QCoreApplication::installTranslator(Translator.get());
}

QString LcfTranslator::translate(const char* context, const char* sourceText, const char*, int) const
{
    // An empty result tells Qt there is no translation, so the source text is shown instead.
    if (ids_.isEmpty()) return {};
    const auto it = ids_.constFind({QString::fromUtf8(context), QString::fromUtf8(sourceText)});
    if (it == ids_.cend()) return {};
    return lcf_.resourceString(it.value()).value_or(QString());
}

int LoadLanguage(const QString& fileName, std::uint32_t lcid, const LanguageListCallback& callback, QWidget* listWindow)
{
    // The previous language is freed first, so a failure at any later step leaves no language
    // active.
    FreeLanguage();
    auto module = orv::PeResources::open(fileName);
    // Return codes are -1 when the file, its header resource or the header cannot be read, 0 when
    // the locale is not listed, and 1 when the language is active.
    if (!module) return -1;
    const auto headerResource = module->rcdata(QStringLiteral("LCHEADER"));
    if (!headerResource) return -1;
    auto header = orv::parseLcHeader(*headerResource);
    if (!header) return -1;
    // Locales are reported in header order until the callback returns 0. This runs before the
    // lookup, so the list is filled even when the requested locale is absent.
    if (callback)
        for (const std::uint32_t locale : header->locales)
            if (callback(locale, listWindow) == 0) break;
    const auto found = std::find(header->locales.cbegin(), header->locales.cend(), lcid);
    if (found == header->locales.cend()) return 0;
    // The language index is the locale's position in the header. For locales {A, B, C} and lcid C
    // it is 2, and it selects both the string column and the window records.
    const int language = static_cast<int>(found - header->locales.cbegin());
    activeLcf = std::make_unique<TLcf>(std::move(*module), std::move(*header), language);
    // The text ids are read again at each load, so a changed table file takes effect with the next
    // language.
    activeLcf->installTranslator(readQtTextIds());
    freeLanguageAtExit();
    return 1;
}

void FreeLanguage() { activeLcf.reset(); }

const TLcf* ActiveLanguage() { return activeLcf.get(); }

bool TranslateComponent(QWidget* window)
{
    if (!activeLcf || !window) return false;
    // The window's resource is named after its C++ class name, taken from the meta-object, not
    // after its object name.
    const auto props = activeLcf->windowProps(QString::fromLatin1(window->metaObject()->className()));
    if (!props) return false;
    orv::applyProps(window, *props);
    return true;
}

// ---- Applying records to a window ----------------------------------------------------------

namespace orv {

namespace {

// The components a window owns by lower-case name. A name held by both a widget and an action
// (a tool button and the toolbar's action for it, a menu and its menu action) means the widget.
class ComponentIndex {
public:
    explicit ComponentIndex(QWidget* window) { collect(window); }

    // Lookups ignore case because both the stored names and the requested name are lowered.
    QObject* find(const QString& name) const { return components_.value(name.toLower()); }

private:
    void collect(QObject* parent)
    {
        // The walk is depth-first over all descendants, so a component is found in whatever
        // container it sits. For a repeated name the first object met wins, except that a later
        // widget replaces an action.
        for (QObject* child : parent->children()) {
            // A window docked into this one keeps its own components.
            if (qobject_cast<Form*>(child)) continue;
            if (const QString name = child->objectName(); !name.isEmpty()) {
                const auto it = components_.find(name.toLower());
                if (it == components_.end()) components_.insert(name.toLower(), child);
                else if (!it.value()->isWidgetType() && child->isWidgetType()) it.value() = child;
            }
            collect(child);
        }
    }

    QHash<QString, QObject*> components_;
};

// One part of a property path: a name, "Items(3)" (an item of a string list) or "Series<0>"
// (an item of a collection).
struct PathPart {
    enum Kind { Plain, ListItem, CollectionItem };
    QString name;  // lower case
    Kind kind = Plain;
    int index = 0;
};

std::optional<std::vector<PathPart>> parsePath(const QString& path)
{
    // Each part is an identifier, optionally followed by an index of 1 to 9 digits in parentheses
    // or angle brackets. Nine digits keep toInt within the range of int.
    static const QRegularExpression partPattern(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)(?:\\(([0-9]{1,9})\\)|<([0-9]{1,9})>)?$"));
    if (path.isEmpty()) return std::nullopt;
    std::vector<PathPart> parts;
    // An empty part, as in "Items..Text", fails the pattern and rejects the whole path.
    for (const QString& text : path.split(QLatin1Char('.'))) {
        const QRegularExpressionMatch m = partPattern.match(text);
        if (!m.hasMatch()) return std::nullopt;
        PathPart part;
        part.name = m.captured(1).toLower();
        if (m.hasCaptured(2)) {
            part.kind = PathPart::ListItem;
            part.index = m.captured(2).toInt();
        } else if (m.hasCaptured(3)) {
            part.kind = PathPart::CollectionItem;
            part.index = m.captured(3).toInt();
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

bool is(const PathPart& part, const char* name, PathPart::Kind kind = PathPart::Plain)
{
    return part.kind == kind && part.name == QLatin1String(name);
}

// Sets a text through `get` and `set` only when it differs.
template <class Get, class Set>
bool setIfDiffers(Get get, Set set, const QString& text)
{
    // A text that already matches is left untouched. The result is always true, because reaching
    // this point means the target has the property.
    if (get() != text) set(text);
    return true;
}

QTabWidget* tabWidgetOf(QWidget* page)
{
    // A tab page sits in the tab widget's internal stacked widget, so the tab widget is its
    // grandparent. indexOf confirms that the page really is one of its tabs.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

bool setCaption(QObject* target, const QString& text)
{
    // The order of checks matters. Menus and actions come before the generic widget cases, and a
    // tab page gets its tab text before the window-title case is reached.
    if (auto* menu = qobject_cast<QMenu*>(target))
        return setIfDiffers([menu] { return menu->title(); }, [menu](const QString& t) { menu->setTitle(t); }, text);
    if (auto* action = qobject_cast<QAction*>(target))
        return setIfDiffers([action] { return action->text(); }, [action](const QString& t) { action->setText(t); }, text);
    if (auto* button = qobject_cast<QAbstractButton*>(target))
        return setIfDiffers([button] { return button->text(); }, [button](const QString& t) { button->setText(t); }, text);
    if (auto* label = qobject_cast<QLabel*>(target))
        return setIfDiffers([label] { return label->text(); }, [label](const QString& t) { label->setText(t); }, text);
    if (auto* group = qobject_cast<QGroupBox*>(target))
        return setIfDiffers([group] { return group->title(); }, [group](const QString& t) { group->setTitle(t); }, text);
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget) return false;
    if (QTabWidget* tabs = tabWidgetOf(widget)) {
        const int i = tabs->indexOf(widget);
        return setIfDiffers([tabs, i] { return tabs->tabText(i); }, [tabs, i](const QString& t) { tabs->setTabText(i, t); },
                            text);
    }
    // Windows, forms and dock widgets take the caption as their title. Any other widget returns
    // false, so applyProp does not count the record as applied.
    if (widget->isWindow() || qobject_cast<Form*>(widget) || qobject_cast<QDockWidget*>(widget))
        return setIfDiffers([widget] { return widget->windowTitle(); },
                            [widget](const QString& t) { widget->setWindowTitle(t); }, text);
    return false;
}

bool setHint(QObject* target, const QString& text)
{
    if (auto* action = qobject_cast<QAction*>(target))
        return setIfDiffers([action] { return action->toolTip(); }, [action](const QString& t) { action->setToolTip(t); },
                            text);
    if (auto* widget = qobject_cast<QWidget*>(target))
        return setIfDiffers([widget] { return widget->toolTip(); }, [widget](const QString& t) { widget->setToolTip(t); },
                            text);
    return false;
}

bool setItem(QObject* target, int i, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(target)) {
        // An index past the last item is ignored but still reported as handled, so applyProp does
        // not go on to read "Items" as a component name.
        if (i < combo->count()) setIfDiffers([=] { return combo->itemText(i); }, [=](const QString& t) { combo->setItemText(i, t); }, text);
        return true;
    }
    if (auto* list = qobject_cast<QListWidget*>(target)) {
        if (i < list->count()) {
            QListWidgetItem* item = list->item(i);
            setIfDiffers([item] { return item->text(); }, [item](const QString& t) { item->setText(t); }, text);
        }
        return true;
    }
    if (auto* group = qobject_cast<RadioGroup*>(target)) {
        if (i < group->count())
            setIfDiffers([=] { return group->itemText(i); }, [=](const QString& t) { group->setItemText(i, t); }, text);
        return true;
    }
    return false;
}

// Line i of a read-only memo; a memo the user types into holds the user's text.
bool setLine(QObject* target, int i, const QString& text)
{
    QTextDocument* document = nullptr;
    // Only read-only editors are changed. An editable one returns false, as if it had no lines.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) document = plain->isReadOnly() ? plain->document() : nullptr;
    else if (auto* rich = qobject_cast<QTextEdit*>(target)) document = rich->isReadOnly() ? rich->document() : nullptr;
    if (!document) return false;
    // An empty document still has one block, so it is counted as having no lines, and every index
    // is then past the end.
    const int count = document->isEmpty() ? 0 : document->blockCount();
    if (i >= count) return true;
    const QTextBlock block = document->findBlockByNumber(i);
    if (block.text() == text) return true;
    QTextCursor cursor(block);
    // The selection spans the block's whole text, which the insert replaces while keeping the
    // block itself; the other lines stay as they are.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    return true;
}

QChart* chartOf(QObject* target)
{
    if (auto* view = qobject_cast<QChartView*>(target)) return view->chart();
    return qobject_cast<QChart*>(target);
}

bool setSeriesTitle(QObject* target, int i, const QString& text)
{
    QChart* chart = chartOf(target);
    if (!chart) return false;
    const QList<QAbstractSeries*> series = chart->series();
    if (i < series.size()) {
        QAbstractSeries* s = series.at(i);
        setIfDiffers([s] { return s->name(); }, [s](const QString& t) { s->setName(t); }, text);
    }
    return true;
}

bool setTitleLine(QObject* target, int i, const QString& text)
{
    QChart* chart = chartOf(target);
    if (!chart) return false;
    // The chart title is treated as newline-separated lines. For the title "A\nB", index 1 and
    // text "C", the title becomes "A\nC"; an index past the last line changes nothing.
    QStringList lines = chart->title().split(QLatin1Char('\n'));
    if (i < lines.size() && lines[i] != text) {
        lines[i] = text;
        chart->setTitle(lines.join(QLatin1Char('\n')));
    }
    return true;
}

bool setAxisTitle(QObject* target, Qt::Alignment side, const QString& text)
{
    QChart* chart = chartOf(target);
    if (!chart) return false;
    const QList<QAbstractAxis*> axes = chart->axes();
    // The first axis on the named side is used. A chart without an axis on that side is still
    // reported as handled.
    const auto it = std::find_if(axes.cbegin(), axes.cend(), [side](QAbstractAxis* a) { return a->alignment() == side; });
    if (it != axes.cend()) {
        QAbstractAxis* axis = *it;
        setIfDiffers([axis] { return axis->titleText(); }, [axis](const QString& t) { axis->setTitleText(t); }, text);
    }
    return true;
}

bool setPanelText(QObject* target, int i, const QString& text)
{
    auto* bar = qobject_cast<QStatusBar*>(target);
    if (!bar) return false;
    // Panels are the status bar's direct QLabel children in child order, so index 0 is the first
    // label added.
    const QList<QLabel*> panels = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    if (i < panels.size()) {
        QLabel* panel = panels.at(i);
        setIfDiffers([panel] { return panel->text(); }, [panel](const QString& t) { panel->setText(t); }, text);
    }
    return true;
}

bool setColumnCaption(QObject* target, int i, const QString& text)
{
    auto* view = qobject_cast<QAbstractItemView*>(target);
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model) return false;
    if (i < model->columnCount())
        setIfDiffers([=] { return model->headerData(i, Qt::Horizontal).toString(); },
                     [=](const QString& t) { model->setHeaderData(i, Qt::Horizontal, t); }, text);
    return true;
}

std::optional<Qt::Alignment> axisSide(const PathPart& part)
{
    if (part.kind != PathPart::Plain) return std::nullopt;
    if (part.name == QLatin1String("leftaxis")) return Qt::AlignLeft;
    if (part.name == QLatin1String("rightaxis")) return Qt::AlignRight;
    if (part.name == QLatin1String("topaxis")) return Qt::AlignTop;
    if (part.name == QLatin1String("bottomaxis")) return Qt::AlignBottom;
    return std::nullopt;
}

// Sets the display text that `parts` names on `target`, when it is one of the list in
// translation.h and `target` has it; true when it is (set or already equal).
bool applyDisplayText(QObject* target, std::span<const PathPart> parts, const QString& text)
{
    using K = PathPart::Kind;
    // Paths are matched by their length and the kind of each part. A matching name with the wrong
    // kind, such as "Items" without an index, matches nothing.
    switch (parts.size()) {
    case 1: {
        const PathPart& p = parts[0];
        if (is(p, "caption")) return setCaption(target, text);
        if (is(p, "hint")) return setHint(target, text);
        // Text applies only to a combo box, where it becomes the placeholder shown before any
        // choice.
        if (is(p, "text")) {
            auto* combo = qobject_cast<QComboBox*>(target);
            return combo && setIfDiffers([combo] { return combo->placeholderText(); },
                                         [combo](const QString& t) { combo->setPlaceholderText(t); }, text);
        }
        if (is(p, "items", K::ListItem)) return setItem(target, p.index, text);
        if (is(p, "lines", K::ListItem)) return setLine(target, p.index, text);
        return false;
    }
    case 2: {
        const PathPart& p = parts[0];
        const PathPart& q = parts[1];
        if (is(p, "series", K::CollectionItem) && is(q, "title")) return setSeriesTitle(target, p.index, text);
        if (is(p, "title") && is(q, "text", K::ListItem)) return setTitleLine(target, q.index, text);
        if (is(p, "panels", K::CollectionItem) && is(q, "text")) return setPanelText(target, p.index, text);
        if (is(p, "columns", K::CollectionItem) && is(q, "caption")) return setColumnCaption(target, p.index, text);
        return false;
    }
    case 3:
        if (const auto side = axisSide(parts[0]); side && is(parts[1], "title") && is(parts[2], "caption"))
            return setAxisTitle(target, *side, text);
        return false;
    default:
        return false;
    }
}

void applyProp(QWidget* window, const ComponentIndex& components, const TProp& prop)
{
    // The window itself is matched against its own object name, ignoring case; any other name is
    // looked up among the owned components.
    QObject* component = prop.ComponentName.compare(window->objectName(), Qt::CaseInsensitive) == 0
                             ? window
                             : components.find(prop.ComponentName);
    if (!component) return;
    const auto parts = parsePath(prop.PropertyPath);
    if (!parts) return;
    std::span<const PathPart> rest(*parts);
    while (!rest.empty()) {
        if (applyDisplayText(component, rest, prop.Text)) return;
        // "Form11-ListBox1.Items(3)": a key of the window may name one of its components first.
        if (component != window || rest.front().kind != PathPart::Plain) return;
        component = components.find(rest.front().name);
        if (!component) return;
        rest = rest.subspan(1);
    }
}

} // namespace

void applyProps(QWidget* window, const TProps& props)
{
    const ComponentIndex components(window);
    // Records are applied from last to first. When two records set the same text, the one earlier
    // in the resource is applied last and so wins.
    for (auto it = props.crbegin(); it != props.crend(); ++it)
        if (it->HasText) applyProp(window, components, *it);
}

// A fresh index is built on each call, so it reflects the window's current children at the cost of
// a full walk.
QObject* findOwnedComponent(QWidget* window, const QString& name) { return ComponentIndex(window).find(name); }

QtTextIds parseQtTextIds(const QByteArray& bytes)
{
    QtTextIds ids;
    // Each line holds a context, a source text and an id separated by tabs. CRLF endings are
    // trimmed, and blank lines and lines starting with # are skipped.
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QList<QByteArray> fields = line.split('\t');
        // A line is dropped without notice when it has the wrong number of fields, an empty
        // context or source text, or an id that is not a number from 0 to 65535.
        if (fields.size() != 3 || fields[0].isEmpty() || fields[1].isEmpty()) continue;
        bool ok = false;
        const uint id = fields[2].toUInt(&ok);
        if (!ok || id > 0xFFFFu) continue;
        const QPair<QString, QString> key{QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1])};
        // For a repeated (context, source text) pair, the first line wins.
        if (!ids.contains(key)) ids.insert(key, static_cast<int>(id));
    }
    return ids;
}

QString qtTextIdsFile()
{
    if (!qtTextIdsPath.isEmpty()) return qtTextIdsPath;
    // Without an override, the table is looked for in the executable's folder.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/qt_text_ids.txt");
}

void setQtTextIdsFile(const QString& path) { qtTextIdsPath = path; }

} // namespace orv
