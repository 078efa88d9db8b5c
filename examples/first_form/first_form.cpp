#include "first_form.h"

#include <iterator>
#include <string>

#include "console/printer_channel.h"
#include "screenkit_version.h"
#include "toolkit/comments/printing.h"
#include "toolkit/editor/field_editor.h"
#include "toolkit/screen/frames.h"
#include "toolkit/screen/screen_access.h"
#include "toolkit/screen/toolkit_globals.h"
#include "toolkit/screen/yes_no_box.h"

struct FormField {
    std::string_view Label;
    int Row;
    int16_t MaxLength;
    uint8_t HelpTopic;   // the field's mode: the topic F1 shows in "Save changes?"
};

constexpr FormField Fields[] = {
    {"Name", 7, 30, 1},
    {"Phone", 9, 20, 2},
    {"City", 11, 25, 3},
};
static_assert(std::size(Fields) == FirstFormFieldCount);
constexpr uint8_t PrintHelpTopic = 4;

constexpr int LabelColumn = 8;
constexpr int FieldColumn = 16;
constexpr int KeysRow = 25;
constexpr uint8_t AttributeScreen = 0x1F;   // white on blue
constexpr uint8_t AttributeBar = 0x70;      // black on light grey
constexpr uint8_t AttributeField = 0x30;    // black on cyan
constexpr uint8_t ColourFrame = 14;         // yellow

// The program lists its keys on its own row, and the yes/no box lists its
// own there while it asks.
constexpr std::string_view FormKeys = "Up/Down/Enter=field  F10=keep  Esc=leave  Alt-P=print  F6=clear";

FirstFormRecord FirstForm;

static void DrawField(int field)
{
    const FormField& form = Fields[field - 1];
    PutScreenText(LabelColumn, form.Row, std::string(form.Label) + ":", AttributeScreen);
    PutScreenText(FieldColumn, form.Row, std::string(size_t(form.MaxLength), ' '), AttributeField);
    PutScreenText(FieldColumn, form.Row, TextOf(FirstForm.Texts[field - 1]), AttributeField);
}

static void DrawForm()
{
    SetWholeScreenWindow();
    CurrentAttribute = AttributeScreen;
    ClearWindow();
    PutScreenText(1, 1, std::string(ScreenColumns, ' '), AttributeBar);
    PutScreenText(2, 1, "First form", AttributeBar);
    const std::string built = "screenkit " + std::string(ToolkitVersionText) + " ";
    PutScreenText(ScreenColumns - int(built.size()) + 1, 1, built, AttributeBar);
    DrawFrame(ColourFrame, 4, 5, 60, 13);
    for (int field = 1; field <= FirstFormFieldCount; ++field) DrawField(field);
    PutScreenText(1, KeysRow, std::string(ScreenColumns, ' '), AttributeBar);
    PutScreenText(1, KeysRow, FormKeys, AttributeBar);
}

// The form is kept: the printout if the user wants one, then the end.
[[noreturn]] static void KeepForm()
{
    if (AskYesNo("Print the form?", PrintHelpTopic)) PrintScreen();
    ExitProgram(0);
}

static void FirstFormExit()
{
    ExitRoutine = FirstForm.SavedExitRoutine;
    SetWholeScreenWindow();
    CurrentAttribute = FirstForm.StartAttribute;
    SetCursorVisible(true);
    ClearWindow();
}

void RunFirstForm()
{
    SetPrinterDevice(FirstFormPrinterFile);
    StartConsole();
    FirstForm.StartAttribute = CurrentAttribute;
    FirstForm.SavedExitRoutine = ExitRoutine;
    ExitRoutine = FirstFormExit;
    SchemeBackground = 1;
    HelpForeground = 15;
    KeyLineRow = KeysRow;
    KeyLineAttribute = AttributeBar;
    DrawForm();
    for (;;) {
        const int field = FirstForm.Field;
        ShortString& text = FirstForm.Texts[field - 1];
        CurrentAttribute = AttributeField;
        MoveCursor(FieldColumn, Fields[field - 1].Row);
        EditField(text, text.Length, Fields[field - 1].MaxLength, FirstForm.InsertMode, false,
                  FirstForm.ExitCode, 0, Fields[field - 1].HelpTopic);
        // A text made shorter leaves its old end on the screen.
        DrawField(field);
        switch (FirstForm.ExitCode) {
        case FieldExitUp: FirstForm.Field = field > 1 ? field - 1 : FirstFormFieldCount; break;
        case FieldExitDown: FirstForm.Field = field < FirstFormFieldCount ? field + 1 : 1; break;
        case FieldExitHome: FirstForm.Field = 1; break;
        case FieldExitEnd: FirstForm.Field = FirstFormFieldCount; break;
        case FieldExitSave: KeepForm();
        case FieldExitLeave: ExitProgram(0);
        case FieldExitDeleteRecord:
            for (ShortString& each : FirstForm.Texts) each.Length = 0;
            ChangesMade = false;
            FirstForm.Field = 1;
            DrawForm();
            break;
        default: break;
        }
    }
}
