#pragma once
// The comment pages editor: the two pages of 21 lines of the record's
// comments on a screen of their own, edited line by line.

#include <cstdint>

#include "console/short_string.h"

constexpr uint8_t HighlightModeSearchHits = 2;

// What the comment pages keep between openings.
struct CommentPagesRecord {
    uint8_t HighlightMode = 0;       // HighlightModeSearchHits: the pages show search-term hits
    bool CommentInsertMode = false;  // the insert mode of the lines' edits, kept between lines
};

extern CommentPagesRecord CommentPages;

inline uint8_t& HighlightMode = CommentPages.HighlightMode;
inline bool& CommentInsertMode = CommentPages.CommentInsertMode;

void ResetCommentPages();

// Shows page 1 of the comment block behind CommentBuffer, which must be a
// valid block, headed with the name of recordNumber and the first 43
// characters of title, and edits it a line at a time with EditField in
// comment-line mode and CommentInsertMode, until F8, or Esc or PgUp on page
// 1. Each line is stored back into the block as its edit ends, unless F4 has
// just pasted over the block: then the page shows the block as pasted and
// the line is edited again from its slot. The whole screen is kept in a heap
// block meanwhile (exhausted memory ends the program before anything is
// drawn) and is put back cell for cell on leaving, with the window the whole
// screen and the cursor visible at the position it had on entry. The colours
// are left as the pages had them.
void EditComments(int8_t recordNumber, ShortString title);
