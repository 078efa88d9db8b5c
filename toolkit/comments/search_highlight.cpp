#include "toolkit/comments/search_highlight.h"

#include <string_view>

#include "console/console.h"
#include "toolkit/comments/record_data.h"
#include "toolkit/editor/string_utils.h"
#include "toolkit/screen/screen_access.h"
#include "toolkit/screen/toolkit_globals.h"

// Where term first starts in text, counted from 1; 0 when it does not occur,
// and for an empty term.
static int FirstOccurrence(std::string_view text, std::string_view term)
{
    if (term.empty()) return 0;
    const size_t found = text.find(term);
    return found == std::string_view::npos ? 0 : int(found) + 1;
}

void HighlightSearchTerms(int lineNumber, int pageNumber)
{
    const int row = CursorRow();
    SetForeground(SchemeForeground);
    SetBackground(SchemeBackground);
    MoveCursor(1, row);
    ShortString line;
    AssignText(line, TextOf(CommentLineAt(*CommentBuffer, pageNumber, lineNumber)));
    WriteText(line);

    // The count is a signed byte that could say 127, but the table ends at 123.
    const int lastTerm = SearchTermCount < SearchTermLast ? SearchTermCount : SearchTermLast;
    for (int k = SearchTermFirst; k <= lastTerm; ++k) {
        const ShortString& term = SearchTerm(k);
        const ShortString lowered = LowerCaseText(line);
        const int start = FirstOccurrence(TextOf(lowered), TextOf(term));
        if (start == 0) continue;
        for (int column = start; column < start + term.Length; ++column) ScreenAttr(column, row) = HighlightHitAttribute;
    }

    SetForeground(SchemeForeground);
    SetBackground(SchemeBackground);
}
