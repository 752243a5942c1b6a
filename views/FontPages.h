#pragma once
// The font files' pages that drawing text touched, given back after the paint that drew it (and
// by the window once its controls are laid out, and before the first view's picture is made).
//
// FreeType maps each font file whole, and the kernel maps the 64-KB block around every page read
// (fault-around). Setting a face up and its first glyph loads read far more of the file than the
// glyphs drawn: Qt reads the 405-KB bitmap index of the Ming face whole for each size to see
// that it is not empty, and FreeType's auto-hinter loads about a hundred common characters to
// measure the face's heights; with the blocks around them that was 6 MB of the window's
// resident memory. Qt keeps the glyphs it has drawn, so the file is read again only for text
// with a glyph (or a glyph's sub-pixel position) not drawn before. The pages are clean and
// shared: dropping them from the process's page tables frees no data, and a later read maps
// them again from the page cache.
// One GUI thread. Linux drops them (posix/FontPagesPosix.cpp reads /proc/self/maps); on
// Windows the font engine reads the files through its own buffers and nothing happens.

namespace talvex::views {

/// Qt drew text for a view: glyphs may have been read from the font files just now.
void NoteTextDrawnByQt();

/// After a paint: when Qt drew text since the last release, gives the font files' pages back
/// once the event loop is idle (the paint and the events pending with it done).
void ReleaseFontPagesAfterNewText();

/// Before the first view's picture is made: gives the font files' pages back at once, so that
/// those the window's controls drew their text from and the new pictures are never resident
/// together (the start's peak). Later calls do nothing.
void ReleaseFontPagesBeforeFirstPicture();

/// Drops this process's pages of the font files it maps read-only (TrueType and OpenType
/// files and collections).
void ReleaseFontFilePages();

}  // namespace talvex::views
