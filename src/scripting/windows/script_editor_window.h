// The "Script editor" window: the script that the interpreter runs, with its command words
// highlighted, the caret's position, the run log, and the buttons that run, check and renumber.
// Scripts are kept as rich text in the program folder's "scripts/".
#pragma once

#include <QStringList>

#include "platform/form.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class ScriptHighlighter;

class TForm78 : public Form {
    Q_OBJECT
public:
    TForm78();
    void FormCreate() override;

    // The script (pop-up menu "Copy", "Paste"); it starts as one empty line.
    QTextEdit* RichEdit1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;  // "use styles"
    QLabel* Label1 = nullptr;        // the caret's position
    QCheckBox* CheckBox2 = nullptr;  // "Debug mode", read by the interpreter
    QPushButton* Button3 = nullptr;  // "Check syntax"
    QPushButton* Button4 = nullptr;  // "Clear index"
    QPushButton* Button1 = nullptr;  // "Quick run"
    QPushButton* Button2 = nullptr;  // "Run..."
    // The run log: the interpreter's lines and the checker's messages.
    QPlainTextEdit* Memo1 = nullptr;
    // File: "Open...", "Save ..."; Help: "Script language help...", "Help editor...".
    QAction* Open1 = nullptr;
    QAction* Saveas1 = nullptr;
    QAction* utorial1 = nullptr;
    QAction* Helpeditor1 = nullptr;

    // Highlights the caret's line while "use styles" is checked.
    void RichEdit1Change();
    // "use styles": checked highlights every line; unchecked shows all text plain in dark olive.
    void CheckBox1Click();
    // Highlights every line (mode 0) or the caret's line (mode 1; the highlighter redraws a line
    // as it changes), then makes typed text plain dark grey.
    void HighlightLines(int mode);
    // Shows the caret's line and column in Label1.
    void showCaretPosition();
    void Button1Click();  // "Quick run": one run on the open image
    void Button2Click();  // "Run...": the Run window
    void Button3Click();  // "Check syntax"
    void Button4Click();  // "Clear index": the next saved file is number 001
    void Copy1Click();
    void Paste1Click();
    void Undo1Click();
    void utorial1Click();
    void Helpeditor1Click();
    void Open1Click();
    void Saveas1Click();

    // The script's lines: the paragraphs of the editor's text, without the empty one after a final
    // line end (the checker and the interpreter number lines alike).
    QStringList scriptLines() const;
    // Makes each line of the editor that ends with lines[k] but is longer equal to lines[k], by
    // removing its first characters; all in one undoable edit (the checker's fix).
    void applyCheckedLines(const QStringList& lines);
    // While a run is in progress, "Open...", "Quick run" and "Run..." are disabled.
    void setRunInProgress(bool running);
    // Empties the editor and loads the script file `path`; false (and a message) when it cannot
    // be read, the editor then unchanged.
    bool loadScript(const QString& path);
    // Writes the script, with the look it has on screen, to `path`.
    bool saveScript(const QString& path);

    // "scripts/" and "scripts/image.idx" in the program folder.
    static QString scriptFolder();
    static QString imageIndexFile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScriptHighlighter* highlighter_ = nullptr;
    bool highlighting_ = false;
};

extern TForm78* Form78;
