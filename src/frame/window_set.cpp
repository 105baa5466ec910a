/*
 * Creates each program window once and keeps them, in creation order, in a list that only this
 * file can change. make() sets the global pointer, appends the window and then runs its creation
 * handler. A handler can therefore reach its own window and every window created before it. The
 * same list stops a second run, and windowSet() returns it read-only.
 */
#include "frame/window_set.h"

#include "document/windows/dock_host.h"
#include "frame/forms.h"

namespace {

// Only make() adds to this list. Once it holds anything, a later call to createWindowSet returns
// at once.
std::vector<Form*> created;

// Creates one window: the global is set before its creation handler runs.
template <class T>
void make(T*& global)
{
    global = new T();
    created.push_back(global);
    global->FormCreate();
}

} // namespace

void createWindowSet(const std::function<void()>& launcherMade)
{
    // Without this check, a second call would build a second set of windows and overwrite every
    // global.
    if (!created.empty()) return;
    // The launcher is created first, so launcherMade runs before any other window exists.
    make(Form38);
    if (launcherMade) launcherMade();
    make(Form23);
    make(Form100);
    make(Form101);
    make(Form88);
    make(Form1);
    make(Form26);
    make(Form2);
    make(Form3);
    make(Form4);
    make(Form5);
    make(Form6);
    make(Form7);
    make(Form8);
    make(Form9);
    make(Form10);
    make(Form11);
    make(Form12);
    make(Form13);
    make(Form14);
    make(Form15);
    make(Form16);
    make(Form17);
    make(Form18);
    make(Form19);
    make(Form25);
    make(Form86);
    make(Form87);
    make(Form91);
    make(Form92);
    make(Form93);
    make(Form94);
    make(Form95);
    make(Form96);
    make(Form97);
    make(Form98);
    make(Form99);
    make(Form102);
    make(Form20);
    make(Form21);
    make(Form22);
    make(Form24);
    make(Form27);
    make(Form29);
    make(Form30);
    make(Form31);
    make(Form32);
    make(Form33);
    make(Form34);
    make(Form35);
    make(Form36);
    make(Form37);
    make(Form39);
    make(Form42);
    make(Form43);
    make(Form44);
    make(Form45);
    make(Form47);
    make(Form49);
    make(Form50);
    make(Form53);
    make(Form54);
    make(Form55);
    make(Form56);
    make(Form57);
    make(Form58);
    make(Form59);
    make(Form60);
    make(Form61);
    make(Form62);
    make(Form63);
    make(Form64);
    make(Form66);
    make(Form67);
    make(Form68);
    make(Form69);
    make(Form70);
    make(Form71);
    make(Form73);
    make(Form74);
    make(Form75);
    make(Form76);
    make(Form77);
    make(Form78);
    make(Form79);
    make(Form80);
    make(Form81);
    make(Form82);
    make(Form83);
    make(Form84);
    make(Form89);
    // The order of these calls is the order windowSet() reports, so Form89 comes before Form85
    // there.
    make(Form85);
    // The editor's dockable tool windows go into its dock widgets once they all exist.
    orv::dockEditorToolWindows();
}

const std::vector<Form*>& windowSet() { return created; }
