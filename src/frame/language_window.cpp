/*
 * Shows the languages of the language file in a list and applies the one chosen. FormCreate fills
 * the list through LoadLanguage, with AddLanguageItem as its callback. ComboBox1Change loads the
 * chosen language, then translates this window and every numbered window, with
 * keepBeforeTranslating and putBackAfterTranslating around that step so the settings, list choices
 * and video folder stay as they were. Both FormCreate and ComboBox1Change do nothing while the
 * NoLanguageMarker file exists.
 */
#include "frame/language_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

#include <vector>

#include "frame/forms.h"
#include "frame/locale_names.h"
#include "frame/translation.h"
#include "frame/window_set.h"

TForm102* Form102 = nullptr;

TForm102::TForm102() : Form(102, QStringLiteral("Language"), FormKind::Tool, QSize(284, 66))
{
    setCentredOnDesktop(true);
    ComboBox1 = addControl<QComboBox>("ComboBox1");
    ComboBox1->setPlaceholderText(QStringLiteral("Choose a language"));
    LanguageFile = orv::languageFilePath(QCoreApplication::applicationFilePath());
    // activated fires only on a user's choice, not on setCurrentIndex, so selecting a language
    // from code does not reload or retranslate.
    onSignal(ComboBox1, &QComboBox::activated, [this] { ComboBox1Change(); });
}

// ProgramFolder is joined with the file name directly, with no separator added.
QString NoLanguageMarker() { return Form1->ProgramFolder + QStringLiteral("noLanguage.txt"); }

int AddLanguageItem(std::uint32_t lcid, QWidget* window)
{
    // qobject_cast yields null for any other window, and then nothing is added; the return value
    // is 1 either way.
    if (auto* form = qobject_cast<TForm102*>(window)) form->ComboBox1->addItem(orv::lcidDisplayName(lcid), lcid);
    return 1;
}

void TForm102::FormCreate()
{
    if (QFileInfo::exists(NoLanguageMarker())) return;
    constexpr std::uint32_t englishUnitedStates = 1033;
    // Only when LoadLanguage returns 1 is the item for 1033 selected. findData gives -1 when no
    // item carries 1033, which leaves nothing chosen.
    if (LoadLanguage(LanguageFile, englishUnitedStates, AddLanguageItem, this) == 1) {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->setCurrentIndex(ComboBox1->findData(englishUnitedStates));
    }
    TranslateComponent(this);
}

namespace {

// What translating the windows must not change, taken before and put back after.
struct KeptAcrossTranslation {
    QStringList settings;
    std::vector<std::pair<QPointer<QComboBox>, int>> choices;
    QString videoFolder;
};

KeptAcrossTranslation keepBeforeTranslating()
{
    KeptAcrossTranslation kept;
    kept.settings = Form85->settingsValues();
    // The binning and colour-retouch methods of the editor, the add-text window's position and
    // font, the colour-balance correction and the measurements' sensor type.
    const std::pair<QWidget*, const char*> lists[] = {
        {Form11, "ComboBox2"}, {Form11, "ComboBox3"}, {Form84, "ComboBox1"},
        {Form84, "ComboBox2"}, {Form67, "ComboBox1"}, {Form59, "ComboBox1"},
    };
    // A list that is not found, or is not a QComboBox, is skipped, so its choice is not kept.
    for (const auto& [window, name] : lists)
        if (auto* combo = qobject_cast<QComboBox*>(orv::findOwnedComponent(window, QString::fromLatin1(name))))
            kept.choices.emplace_back(combo, combo->currentIndex());
    kept.videoFolder = Form26->JvDirectoryEdit1->text();
    return kept;
}

void putBackAfterTranslating(const KeptAcrossTranslation& kept)
{
    Form85->restoreSettingsValues(kept.settings);
    // A QPointer turns null if its list was destroyed during translation, and that list is then
    // skipped. The blocker keeps index-change handlers from running while the old index is
    // restored.
    for (const auto& [combo, index] : kept.choices)
        if (combo && combo->currentIndex() != index) {
            const QSignalBlocker block(combo.data());
            combo->setCurrentIndex(index);
        }
    Form11->CheckBox1Click();
    if (Form26->JvDirectoryEdit1->text() != kept.videoFolder) Form26->JvDirectoryEdit1->setText(kept.videoFolder);
}

} // namespace

void TForm102::ComboBox1Change()
{
    if (QFileInfo::exists(NoLanguageMarker())) return;
    const int index = ComboBox1->currentIndex();
    if (index < 0) FreeLanguage();  // nothing chosen: no language, as after a failed load
    else LoadLanguage(LanguageFile, ComboBox1->itemData(index).toUInt());

    const KeptAcrossTranslation kept = keepBeforeTranslating();
    TranslateComponent(this);
    // Windows are translated in form-number order, 1 to 102, whatever order windowSet gives. The
    // vector has 103 slots, so number 102 indexes directly, and numbers outside 1 to 102 are
    // ignored. When two windows share a number, only the later one in windowSet is translated.
    std::vector<Form*> byNumber(103, nullptr);
    for (Form* w : windowSet())
        if (w->formNumber() >= 1 && w->formNumber() <= 102) byNumber[static_cast<std::size_t>(w->formNumber())] = w;
    for (int n = 1; n <= 102; ++n)
        if (Form* w = byNumber[static_cast<std::size_t>(n)]) TranslateComponent(w);
    putBackAfterTranslating(kept);
}
