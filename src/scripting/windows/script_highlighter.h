// Lays the script highlighting (scripting/script_highlight.h) over the script editor's text.
// The look is drawn over the text, not stored in it, so highlighting never changes the document
// and never runs the editor's change handler again.
#pragma once

#include <QSyntaxHighlighter>

class ScriptHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit ScriptHighlighter(QTextDocument* document);

    // While off, the text shows its own look only. Takes effect with the next rehighlight.
    void setActive(bool active) { active_ = active; }
    bool active() const { return active_; }

protected:
    void highlightBlock(const QString& text) override;

private:
    bool active_ = true;
};
