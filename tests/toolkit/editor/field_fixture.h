#pragma once
// What the field editor tests share: a field set up on a screen of filler
// cells, its keys typed in stages, and what the edit leaves behind.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_fixture.h"
#include "toolkit/editor/field_editor.h"
#include "toolkit/screen/toolkit_globals.h"

inline std::string Ext(uint8_t scan) { return std::string(1, '\0') + char(scan); }

inline const std::string KeyBackspace = "\b";
inline const std::string KeyEnter = "\r";
inline const std::string KeyEscape = "\x1b";
inline const std::string KeyAltY = Ext(21);
inline const std::string KeyAltP = Ext(25);
inline const std::string KeyAltN = Ext(49);
inline const std::string KeyF1 = Ext(59);
inline const std::string KeyF4 = Ext(62);
inline const std::string KeyF6 = Ext(64);
inline const std::string KeyF8 = Ext(66);
inline const std::string KeyF10 = Ext(68);
inline const std::string KeyHome = Ext(71);
inline const std::string KeyUp = Ext(72);
inline const std::string KeyPgUp = Ext(73);
inline const std::string KeyLeft = Ext(75);
inline const std::string KeyRight = Ext(77);
inline const std::string KeyEnd = Ext(79);
inline const std::string KeyDown = Ext(80);
inline const std::string KeyPgDn = Ext(81);
inline const std::string KeyIns = Ext(82);
inline const std::string KeyDel = Ext(83);
inline const std::string KeyCtrlLeft = Ext(115);
inline const std::string KeyCtrlRight = Ext(116);

inline std::string Repeat(const std::string& key, int times)
{
    std::string keys;
    for (int i = 0; i < times; ++i) keys += key;
    return keys;
}

// The colours the field is edited in; every other cell starts in 0x07.
constexpr uint8_t FieldColours = 0x1E;
constexpr uint8_t PlainColours = 0x07;

struct FieldSetup {
    std::string Text;
    int16_t MaxLength = 20;
    bool InsertMode = false;
    bool Restricted = false;
    uint8_t Mode = CommentLineMode;
    int Column = 11;  // the start cell, relative to the window
    int Row = 5;
    WindowCorners Window;
};

struct FieldRun {
    ShortString Text;
    bool InsertMode = false;
    uint8_t ExitCode = 99;
    bool Ended = false;  // a key ended the edit; otherwise the keys ran out
};

// Every cell '.' in PlainColours.
inline void FillScreenDots()
{
    for (int offset = 0; offset < ScreenBytes; offset += 2) {
        ScreenCells[offset] = '.';
        ScreenCells[offset + 1] = PlainColours;
    }
}

// Puts every attribute back to PlainColours, so that the cells written
// from now on stand out in FieldColours.
inline void ForgetWrites()
{
    for (int offset = 1; offset < ScreenBytes; offset += 2) ScreenCells[offset] = PlainColours;
}

// Starts the field on the screen as it is and types stages[0]. Whenever
// the program waits for a key after reading all that was typed (the
// editor, a question or a help page), atWait(i) sees it after stage i,
// then stage i + 1 is typed; after the last stage the edit is stopped
// where it stands.
inline FieldRun Edit(const FieldSetup& setup, const std::vector<std::string>& stages,
                     const std::function<void(size_t)>& atWait = {})
{
    SetWindow(setup.Window.Left, setup.Window.Top, setup.Window.Right, setup.Window.Bottom);
    MoveCursor(setup.Column, setup.Row);
    CurrentAttribute = FieldColours;
    FieldRun run;
    AssignText(run.Text, setup.Text);
    run.InsertMode = setup.InsertMode;
    if (!stages.empty()) TypeKeys(stages[0]);
    size_t typed = 1;
    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned) {
        if (kind == HeadlessWait::Delay) return;
        if (atWait) atWait(typed - 1);
        if (typed >= stages.size()) StopHeadless();
        TypeKeys(stages[typed++]);
    };
    const int outcome = RunHeadless([&] {
        EditField(run.Text, int16_t(run.Text.Length), setup.MaxLength, run.InsertMode, setup.Restricted,
                  run.ExitCode, 3, setup.Mode);
    });
    HeadlessHost.WaitHook = nullptr;
    run.Ended = outcome == HeadlessReturned;
    return run;
}

// Types before, then last on its own, and remembers which cells last wrote.
inline FieldRun EditWatchingLast(const FieldSetup& setup, const std::string& before, const std::string& last)
{
    return Edit(setup, {before, last}, [](size_t stage) {
        if (stage == 0) ForgetWrites();
    });
}

// 'x' for each cell of row from column first that was written since the
// last ForgetWrites, '.' for the others.
inline std::string Writes(int row, int first, size_t count)
{
    std::string mask;
    for (int column = first; column < first + int(count); ++column)
        mask += AttrAt(column, row) == FieldColours ? 'x' : '.';
    return mask;
}

class FieldTest : public ProgramTest {};
