// When to give the font files' pages back: before the first picture is made, and once after a
// paint that drew new text.

#include "FontPages.h"

#include <QTimer>

namespace talvex::views {
namespace {

unsigned long long g_textsDrawn = 0;     // by Qt, for the views
unsigned long long g_textsReleased = 0;  // g_textsDrawn at the last release
bool g_releasePending = false;
bool g_pictureMade = false;

}  // namespace

void NoteTextDrawnByQt() {
    ++g_textsDrawn;
}

// One release for all the views a paint pass draws: it runs after the pass.
void ReleaseFontPagesAfterNewText() {
    if (g_textsDrawn == g_textsReleased || g_releasePending) return;
    g_releasePending = true;
    QTimer::singleShot(0, [] {
        g_releasePending = false;
        g_textsReleased = g_textsDrawn;
        ReleaseFontFilePages();
    });
}

void ReleaseFontPagesBeforeFirstPicture() {
    if (g_pictureMade) return;
    g_pictureMade = true;
    ReleaseFontFilePages();
}

}  // namespace talvex::views
