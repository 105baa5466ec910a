// The translation engine: one language of the language file active at a time. Applying it to a
// window changes the display texts its records name; while it is active, Qt's own texts (dialog
// buttons, captions) are answered from the file's string resources.
//
// Only display texts change, through a fixed list of properties (below): a language file cannot
// set file names, folders, filters, masks, default extensions or the values of edits.
#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QTranslator>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frame/language_file.h"

class QObject;
class QWidget;

// One property record of a window with the chosen language: "Component-Path" split at its first
// hyphen.
struct TProp {
    QString ComponentName;
    QString PropertyPath;
    QString Text;
    bool HasText = false;
};
// A window's records in file order.
using TProps = std::vector<TProp>;

class TLcf;

namespace orv {
// Qt's own texts (context and source text) mapped to the language file's string ids.
using QtTextIds = QHash<QPair<QString, QString>, int>;
} // namespace orv

// Answers Qt's own texts from the language file while its language is active: a text Qt looks up
// by context and source text is found in the table of Qt text ids, and that string resource's
// column gives it. No id, or no text in the column: Qt's own text stays.
class LcfTranslator : public QTranslator {
public:
    LcfTranslator(const TLcf& lcf, orv::QtTextIds ids) : lcf_(lcf), ids_(std::move(ids)) {}
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    const TLcf& lcf_;
    orv::QtTextIds ids_;
};

// The open language file with its chosen language (one at most exists).
class TLcf {
public:
    TLcf(orv::PeResources module, orv::LcHeader header, int language);
    ~TLcf();
    TLcf(const TLcf&) = delete;
    TLcf& operator=(const TLcf&) = delete;

    const orv::LcHeader& header() const { return Header; }
    // Position of the language in "LCHEADER" and its column in the string resources.
    int language() const { return Language; }
    int stringColumn() const { return StringColumn; }

    // The chosen language's text of string resource `id` (the resource named by `id` in
    // decimal); nothing when there is no such resource or its column holds no text.
    std::optional<QString> resourceString(int id) const;
    // The records of the window class `className` ("TFORM11", compared ignoring case);
    // nothing when the file has no usable resource for it.
    std::optional<TProps> windowProps(const QString& className) const;

    // Installs the translator of Qt's own texts with `ids` (removed when this is destroyed).
    void installTranslator(orv::QtTextIds ids);

private:
    orv::PeResources Module;
    orv::LcHeader Header;
    int Language = 0;
    int StringColumn = 0;
    std::unique_ptr<LcfTranslator> Translator;
};

// The list callback of LoadLanguage: called with each locale of the file and the list window;
// returning 0 stops the listing.
using LanguageListCallback = std::function<int(std::uint32_t lcid, QWidget* window)>;

// Frees the active language (Qt's own texts are back), then opens `fileName` and looks for
// `lcid`. 1: found, the language is active. 0: the file is valid but lacks the locale; −1: the
// file cannot be opened or read as a language file (no or short "LCHEADER", wrong magic). With 0
// and −1 no language is active. The callback, when given, runs over the file's locales in order
// until it returns 0, before the locale is looked for.
int LoadLanguage(const QString& fileName, std::uint32_t lcid, const LanguageListCallback& callback = {},
                 QWidget* listWindow = nullptr);
// Frees the active language: no language is active afterwards.
void FreeLanguage();
// The active language; nullptr when none is.
const TLcf* ActiveLanguage();

// Applies the active language to `window` (found by its class name in upper case). False when no
// language is active or the file has no resource for the window's class.
bool TranslateComponent(QWidget* window);

namespace orv {

// Applies `props` to `window`: the records from the last to the first, each only when its
// language has a text, its component exists (the window itself when the name is the window's,
// else a component the window owns, both ignoring case) and its property path is one of the
// display texts below, and only where the text differs. Keys name the component before the
// hyphen ("ListBox1-Items(3)") or the window and then the component ("Form11-ListBox1.Items(3)").
//   Caption          window title; label, button, group box, tab page, menu or action text
//   Hint             tool tip
//   Text             the text a combo box shows while nothing is chosen
//   Items(i)         item i of a combo box, list or radio group (only when i < count)
//   Lines(i)         line i of a read-only memo (only when i < count)
//   Series<i>.Title  name of series i of a chart
//   Title.Text(i)    line i of a chart's title
//   LeftAxis.Title.Caption (RightAxis, TopAxis, BottomAxis)  an axis title of a chart
//   Panels<i>.Text   text of panel i of a status bar
//   Columns<i>.Caption  header of column i of a list or table
// Everything else is left untouched.
void applyProps(QWidget* window, const TProps& props);

// The component named `name` (ignoring case) that `window` owns: its controls, menus and
// actions, not those of another window docked into it. nullptr when there is none.
QObject* findOwnedComponent(QWidget* window, const QString& name);

// The table of Qt text ids as read from the file named by qtTextIdsFile(): one text per line,
// "context<TAB>source text<TAB>id" (id 0..65535); blank lines and lines starting with '#' are
// skipped, as is a line of another form.
QtTextIds parseQtTextIds(const QByteArray& bytes);
// The table's file: "qt_text_ids.txt" beside the executable unless set otherwise.
QString qtTextIdsFile();
void setQtTextIdsFile(const QString& path);

} // namespace orv
