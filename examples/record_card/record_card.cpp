#include "examples/record_card/record_card.h"

#include <string>

#include "console/host/key_codes.h"
#include "toolkit/comments/comment_pages.h"
#include "toolkit/comments/record_data.h"
#include "toolkit/editor/field_editor.h"
#include "toolkit/screen/frames.h"
#include "toolkit/screen/message_box.h"
#include "toolkit/screen/screen_access.h"
#include "toolkit/screen/toolkit_globals.h"

RecordCardsRecord RecordCards;

constexpr uint8_t AttributeScreen = 0x1F;   // white on blue
constexpr uint8_t AttributeBar = 0x70;      // black on light grey
constexpr uint8_t AttributeLabel = 0x1E;    // yellow on blue
constexpr uint8_t ColourFieldForeground = 0;  // fields black on cyan
constexpr uint8_t ColourFieldBackground = 3;
constexpr uint8_t AttributeField = ColourFieldBackground << 4 | ColourFieldForeground;
constexpr uint8_t ColourFrame = 11;
constexpr uint8_t ColourScheme = 1;         // frames and comment pages on blue
constexpr uint8_t ColourWhite = 15;

constexpr int FrameLeft = 3;
constexpr int FrameTop = 3;
constexpr int FrameRight = 78;
constexpr int FrameBottom = 15;
constexpr int LabelColumn = 6;
constexpr int FieldColumn = 16;
constexpr int FirstFieldRow = 5;
constexpr int SearchStatusRow = 17;
constexpr int ActionStatusRow = 18;
constexpr int KeysRow = 25;

constexpr std::string_view TitleText = " Quarro! Record Cards";
constexpr std::string_view BrowseKeys = "Enter=edit card   F8=next card   F2=search terms on/off   Esc=quit";
constexpr std::string_view EditKeys = "Up/Dn/Home/End F8=next F10=save Esc F6=delete PgDn=notes F4=paste AltP=print";
constexpr std::string_view SearchStatusText = "Search terms tea, invoice, harbour are highlighted on the comment pages";

static int FieldRow(int field) { return FirstFieldRow + (field - 1) * 2; }

static int8_t CurrentRecordNumber() { return int8_t(RecordCards.Current); }

// The fields being edited: the record's entry in the toolkit's record data,
// where the comment pages and the comment printout find its title.
static ShortString& WorkingField(int field)
{
    return RecordData.RecordFields[uint8_t(CurrentRecordNumber())].Strings[field - 1];
}


static void FillRow(int row, uint8_t attribute)
{
    PutScreenText(1, row, std::string(ScreenColumns, ' '), attribute);
}

static void ShowKeys(std::string_view keys)
{
    FillRow(KeysRow, AttributeBar);
    PutScreenText(1, KeysRow, keys, AttributeBar);
}

static void ShowAction(std::string_view text)
{
    FillRow(ActionStatusRow, AttributeScreen);
    PutScreenText(LabelColumn, ActionStatusRow, text, AttributeScreen);
}

// The card's record becomes the toolkit's record: its name, its title and
// fields, and its comment block.
static void LoadCurrentCard()
{
    CardData& card = RecordCards.Cards[RecordCards.Current - 1];
    const int8_t recordNumber = CurrentRecordNumber();
    AssignText(RecordName(recordNumber), "Card " + std::to_string(RecordCards.Current));
    for (int field = 1; field <= CardFieldCount; ++field) WorkingField(field) = card.Fields[field - 1];
    CommentBuffer = &card.Comments;
    CurrentRecord = recordNumber;
}

static void SaveCurrentCard()
{
    CardData& card = RecordCards.Cards[RecordCards.Current - 1];
    for (int field = 1; field <= CardFieldCount; ++field) card.Fields[field - 1] = WorkingField(field);
}

static void DrawField(int field)
{
    const int row = FieldRow(field);
    PutScreenText(LabelColumn, row, std::string(CardFields[field - 1].Label) + ":", AttributeLabel);
    PutScreenText(FieldColumn, row, std::string(size_t(CardFields[field - 1].MaxLength), ' '), AttributeField);
    PutScreenText(FieldColumn, row, TextOf(WorkingField(field)), AttributeField);
}

static void DrawSearchStatus()
{
    FillRow(SearchStatusRow, AttributeScreen);
    if (HighlightMode == HighlightModeSearchHits) PutScreenText(LabelColumn, SearchStatusRow, SearchStatusText, AttributeScreen);
}

static void DrawCard()
{
    SetWindow(1, 1, ScreenColumns, ScreenRows);
    CurrentAttribute = AttributeScreen;
    ClearWindow();
    FillRow(1, AttributeBar);
    PutScreenText(1, 1, TitleText, AttributeBar);
    const std::string position =
        "Card " + std::to_string(RecordCards.Current) + " of " + std::to_string(RecordCards.Count) + " ";
    PutScreenText(ScreenColumns - int(position.size()) + 1, 1, position, AttributeBar);
    DrawFrame(ColourFrame, FrameLeft, FrameTop, FrameRight, FrameBottom);
    for (int field = 1; field <= CardFieldCount; ++field) DrawField(field);
    DrawSearchStatus();
    ShowKeys(BrowseKeys);
}

static void NextCard()
{
    RecordCards.Current = RecordCards.Current % RecordCards.Count + 1;
    LoadCurrentCard();
}

static void DeleteCurrentCard()
{
    const std::string name(TextOf(RecordCards.Cards[RecordCards.Current - 1].Fields[0]));
    for (int card = RecordCards.Current; card < RecordCards.Count; ++card)
        RecordCards.Cards[card - 1] = RecordCards.Cards[card];
    --RecordCards.Count;
    if (RecordCards.Count == 0) {
        CommentBuffer = nullptr;
        ShowMessage("No cards left");
        ExitProgram(0);
    }
    if (RecordCards.Current > RecordCards.Count) RecordCards.Current = RecordCards.Count;
    LoadCurrentCard();
    DrawCard();
    ShowAction("Deleted: " + name);
}

// Edits the card shown, field by field, until an exit code ends the card.
static void EditCard()
{
    ChangesMade = false;
    RecordCards.Field = 1;
    ShowKeys(EditKeys);
    ShowAction("");
    for (;;) {
        const int field = RecordCards.Field;
        ShortString& text = WorkingField(field);
        SetForeground(ColourFieldForeground);
        SetBackground(ColourFieldBackground);
        MoveCursor(FieldColumn, FieldRow(field));
        EditField(text, text.Length, int16_t(CardFields[field - 1].MaxLength), RecordCards.InsertMode, false,
                  RecordCards.ExitCode, CurrentRecordNumber(), uint8_t(field));
        // Shortening a text leaves its old end on the screen, and after the
        // comment pages the field is drawn in their colours.
        DrawField(field);
        switch (RecordCards.ExitCode) {
        case FieldExitUp:
            if (field > 1) --RecordCards.Field;
            break;
        case FieldExitDown:
            if (field < CardFieldCount) ++RecordCards.Field;
            break;
        case FieldExitHome: RecordCards.Field = 1; break;
        case FieldExitEnd: RecordCards.Field = CardFieldCount; break;
        case FieldExitSave: {
            SaveCurrentCard();
            const std::string saved = "Saved: " + std::string(TextOf(WorkingField(1)));
            NextCard();
            DrawCard();
            ShowAction(saved);
            return;
        }
        case FieldExitLeave: {
            const std::string left = (ChangesMade ? "Changes dropped: " : "Left: ") +
                                     std::string(TextOf(RecordCards.Cards[RecordCards.Current - 1].Fields[0]));
            NextCard();
            DrawCard();
            ShowAction(left);
            return;
        }
        case FieldExitDeleteRecord: DeleteCurrentCard(); return;
        default: break;
        }
    }
}

static void ToggleHighlighting()
{
    if (HighlightMode == HighlightModeSearchHits) {
        HighlightMode = 0;
        SearchTermCount = 0;
    } else {
        for (int term = 0; term < SampleSearchTermCount; ++term)
            AssignText(SearchTerm(SearchTermFirst + term), SampleSearchTerms[term]);
        SearchTermCount = int8_t(SearchTermFirst + SampleSearchTermCount - 1);
        HighlightMode = HighlightModeSearchHits;
    }
    DrawSearchStatus();
}

static void RecordCardsExit()
{
    ExitRoutine = RecordCards.SavedExitRoutine;
    SetWindow(1, 1, ScreenColumns, ScreenRows);
    CurrentAttribute = RecordCards.StartAttribute;
    SetCursorVisible(true);
    ClearWindow();
}

void ResetRecordCards()
{
    RecordCards = RecordCardsRecord{};
    for (int card = 0; card < SampleCardCount; ++card) {
        CardData& data = RecordCards.Cards[card];
        for (int field = 0; field < CardFieldCount; ++field)
            AssignText(data.Fields[field], SampleCards[card].Fields[field]);
        for (int page = 1; page <= CommentPageCount; ++page)
            for (int line = 1; line <= SampleCommentLines; ++line)
                AssignText(CommentLineAt(data.Comments, page, line), SampleCards[card].Comments[page - 1][line - 1]);
    }
    RecordCards.Count = SampleCardCount;
    for (int line = 1; line <= SampleClipboardLines; ++line) AssignText(ClipboardLine(line), SampleClipboard[line - 1]);
    ClipboardCount = SampleClipboardLines;
}

void RunRecordCards()
{
    StartConsole();
    RecordCards.SavedExitRoutine = ExitRoutine;
    ExitRoutine = RecordCardsExit;
    RecordCards.StartAttribute = CurrentAttribute;
    ResetRecordCards();
    SchemeBackground = ColourScheme;
    SchemeForeground = ColourWhite;
    HelpForeground = ColourWhite;
    KeyLineRow = KeysRow;
    KeyLineAttribute = AttributeBar;
    LoadCurrentCard();
    DrawCard();
    for (;;) {
        SetCursorVisible(false);
        const uint8_t key = ReadKeyByte();
        if (key == KeyEnter) {
            EditCard();
        } else if (key == KeyEscape) {
            ExitProgram(0);
        } else if (key == 0) {
            const uint8_t scan = ReadKeyByte();
            if (scan == ScanF8) {
                NextCard();
                DrawCard();
            } else if (scan == ScanF2) {
                ToggleHighlighting();
            }
        }
    }
}
