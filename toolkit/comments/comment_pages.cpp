#include "toolkit/comments/comment_pages.h"

#include <cstring>
#include <string_view>

#include "console/console.h"
#include "console/heap.h"
#include "toolkit/comments/record_data.h"
#include "toolkit/comments/search_highlight.h"
#include "toolkit/editor/field_editor.h"
#include "toolkit/screen/screen_access.h"
#include "toolkit/screen/toolkit_globals.h"

CommentPagesRecord CommentPages;

void ResetCommentPages() { CommentPages = CommentPagesRecord{}; }

constexpr uint8_t CharRule = 196;
constexpr int CommentFirstRow = 4;  // comment line n stands on row n + 3
constexpr int HeaderTitleShown = 43;
constexpr int HeaderPageColumn = 75;
constexpr int RuleTopLength = 79;   // neither rule reaches the last column
constexpr int RuleBottomLength = 78;

// When a page is drawn decides its key help.
enum CommentPageVariant : uint8_t {
    CommentPageOnEntry,
    CommentPageBackToFirst,
    CommentPageToSecond,
};

constexpr std::string_view CommentKeyHelp[3][3] = {
    {"Esc=Exit  PgDn=more comments ", " AltP=print  AltY= delete line  ", "AltN= insert line"},
    {"Esc=Exit  PgDn=more comments ", " AltP=Print  AltY=delete line  ", "Alt-N= insert line"},
    {"Esc=Exit   Alt-P=print      AltY=delete line  ", "AltN= insert line", ""},
};

struct CommentEditor {
    int8_t RecordNumber;
    const ShortString& Title;
    int Page = 1;
    int Line = 1;
    uint8_t ExitCode = FieldExitNone;
};

static CommentLine& PageLine(const CommentEditor& editor, int lineNumber)
{
    return CommentLineAt(*CommentBuffer, editor.Page, lineNumber);
}

static void UsePageColours()
{
    SetForeground(SchemeForeground);
    SetBackground(SchemeBackground);
}

static void WriteRule(int length)
{
    for (int i = 0; i < length; ++i) WriteChar(CharRule);
}

// Lines first to 21 of the page, each on its own row from column 1.
static void WritePageLines(const CommentEditor& editor, int first, bool highlighted)
{
    MoveCursor(1, first + CommentFirstRow - 1);
    for (int n = first; n <= CommentLinesPerPage; ++n) {
        if (highlighted) {
            HighlightSearchTerms(n, editor.Page);
        } else {
            WriteText(PageLine(editor, n));
        }
        MoveCursor(1, n + CommentFirstRow);
    }
}

// The rows of lines first to 21, blank in the current colours.
static void ClearPageLines(int first)
{
    SetWindow(1, first + CommentFirstRow - 1, 80, ScreenRows - 1);
    ClearWindow();
    SetWholeScreenWindow();
}

// A header too long for row 1 wraps into row 2, where the key help then
// covers it; the page number covers columns 75 to 78 of a long one.
static void DrawHeader(const CommentEditor& editor, CommentPageVariant variant)
{
    SetForeground(0);
    SetBackground(15);
    SetWindow(1, 1, 80, 2);
    ClearWindow();
    SetWholeScreenWindow();
    WriteText("Quarro! ");
    WriteText(RecordName(editor.RecordNumber));
    WriteText(" Comments: ");
    WriteText(TextOf(editor.Title).substr(0, HeaderTitleShown));
    EndLine();
    MoveCursor(HeaderPageColumn, 1);
    WriteText("Pg.");
    WriteNumber(editor.Page);
    EndLine();
    MoveCursor(1, 2);
    for (std::string_view piece : CommentKeyHelp[variant]) WriteText(piece);
    EndLine();
}

// On entry the page is cleared in the caller's window; when a page is turned
// the window is already the whole screen and the page colours are current.
static void DrawCommentPage(CommentEditor& editor, CommentPageVariant variant)
{
    if (variant == CommentPageOnEntry) UsePageColours();
    ClearWindow();
    DrawHeader(editor, variant);
    UsePageColours();
    WriteRule(RuleTopLength);
    MoveCursor(1, ScreenRows);
    WriteRule(RuleBottomLength);
    WritePageLines(editor, 1, HighlightMode == HighlightModeSearchHits);
    if (variant != CommentPageOnEntry) {
        MoveCursor(1, CommentFirstRow);
        editor.Line = 1;
    }
}

// Written plain whatever HighlightMode says: the hits come back when the page
// is drawn again or a line is left.
static void RedrawFromLine(const CommentEditor& editor)
{
    ClearPageLines(editor.Line);
    WritePageLines(editor, editor.Line, false);
}

// A paste has replaced the whole block under the page: every line shows
// again as it now is, with its hits.
static void ShowPastedLines(const CommentEditor& editor)
{
    UsePageColours();
    ClearPageLines(1);
    WritePageLines(editor, 1, HighlightMode == HighlightModeSearchHits);
}

static void DeleteLine(const CommentEditor& editor)
{
    for (int n = editor.Line; n < CommentLinesPerPage; ++n) PageLine(editor, n) = PageLine(editor, n + 1);
    PageLine(editor, CommentLinesPerPage).Length = 0;
    RedrawFromLine(editor);
}

// The text of line 21 is pushed off the page.
static void InsertLine(const CommentEditor& editor)
{
    for (int n = CommentLinesPerPage; n > editor.Line; --n) PageLine(editor, n) = PageLine(editor, n - 1);
    PageLine(editor, editor.Line).Length = 0;
    RedrawFromLine(editor);
}

// The line being left loses its stale hits and gets fresh ones; EditField
// leaves the cursor on that line's row.
static void LeaveLine(const CommentEditor& editor)
{
    if (HighlightMode == HighlightModeSearchHits) HighlightSearchTerms(editor.Line, editor.Page);
}

static void EditCurrentLine(CommentEditor& editor)
{
    ShortString lineCopy;
    AssignText(lineCopy, TextOf(PageLine(editor, editor.Line)));
    MoveCursor(1, editor.Line + CommentFirstRow - 1);
    EditField(lineCopy, int16_t(lineCopy.Length), CommentLineLength, CommentInsertMode, false, editor.ExitCode,
              editor.RecordNumber, CommentLineMode);
    // Stored whatever ended the edit, so that no line edit is lost; only a
    // paste, which has just filled the line's slot, is kept over it.
    if (editor.ExitCode != FieldExitPasted) AssignText(PageLine(editor, editor.Line), TextOf(lineCopy));
}

static void ActOnExitCode(CommentEditor& editor)
{
    switch (editor.ExitCode) {
    case FieldExitUp:
        if (editor.Line > 1) {
            LeaveLine(editor);
            --editor.Line;
        }
        break;
    case FieldExitDown:
        if (editor.Line < CommentLinesPerPage) {
            LeaveLine(editor);
            ++editor.Line;
        }
        break;
    case FieldExitPageUp:
        if (editor.Page > 1) {
            --editor.Page;
            DrawCommentPage(editor, CommentPageBackToFirst);
        } else {
            editor.ExitCode = FieldExitLeave;
        }
        break;
    case FieldExitPageDown:
        if (editor.Page < CommentPageCount) {
            ++editor.Page;
            DrawCommentPage(editor, CommentPageToSecond);
        }
        break;
    case FieldExitDeleteLine: DeleteLine(editor); break;
    case FieldExitInsertLine: InsertLine(editor); break;
    case FieldExitPasted: ShowPastedLines(editor); break;
    default: break;
    }
}

void EditComments(int8_t recordNumber, ShortString title)
{
    const int savedColumn = CursorColumn();
    const int savedRow = CursorRow();
    const HeapMark mark = MarkHeap();
    auto* savedCells = static_cast<uint8_t*>(GetMemory(ScreenBytes));
    std::memcpy(savedCells, ScreenCells, ScreenBytes);

    CommentEditor editor{.RecordNumber = recordNumber, .Title = title};
    DrawCommentPage(editor, CommentPageOnEntry);
    while (editor.ExitCode != FieldExitLeave) {
        EditCurrentLine(editor);
        ActOnExitCode(editor);
    }

    std::memcpy(ScreenCells, savedCells, ScreenBytes);
    ReleaseHeap(mark);
    SetCursorVisible(true);
    // The pages leave the window the whole screen, so a position taken in a
    // narrower window lands as if taken in the whole screen.
    MoveCursor(savedColumn, savedRow);
}
