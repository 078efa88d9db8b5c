#pragma once
// What the field editor tests share: a field set up on a screen of filler
// cells, its keys typed in stages, and what the edit leaves behind.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_fixture.h"
#include "toolkit/editor/field_editor.h"

std::string Ext(uint8_t scan);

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

std::string Repeat(const std::string& key, int times);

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
void FillScreenDots();

// Puts every attribute back to PlainColours, so that the cells written
// from now on stand out in FieldColours.
void ForgetWrites();

// Runs body with its keys typed in stages: stages[0] at once, and whenever
// the program waits for a key after reading all that was typed, atWait(i)
// sees it after stage i, then stage i + 1 is typed; after the last stage the
// run is stopped where it stands. Gives RunHeadless's outcome.
int RunInStages(const std::vector<std::string>& stages, const std::function<void(size_t)>& atWait,
                const std::function<void()>& body);

// Starts the field on the screen as it is and types stages[0]. Whenever
// the program waits for a key after reading all that was typed (the
// editor, a question or a help page), atWait(i) sees it after stage i,
// then stage i + 1 is typed; after the last stage the edit is stopped
// where it stands.
FieldRun Edit(const FieldSetup& setup, const std::vector<std::string>& stages,
              const std::function<void(size_t)>& atWait = {});

// Types before, then last on its own, and remembers which cells last wrote.
FieldRun EditWatchingLast(const FieldSetup& setup, const std::string& before, const std::string& last);

// 'x' for each cell of row from column first that was written since the
// last ForgetWrites, '.' for the others.
std::string Writes(int row, int first, size_t count);

class FieldTest : public ProgramTest {};
