#include "tests/toolkit/editor/field_fixture.h"

std::string Ext(uint8_t scan) { return std::string(1, '\0') + char(scan); }

std::string Repeat(const std::string& key, int times)
{
    std::string keys;
    for (int i = 0; i < times; ++i) keys += key;
    return keys;
}

void FillScreenDots()
{
    for (int offset = 0; offset < ScreenBytes; offset += 2) {
        ScreenCells[offset] = '.';
        ScreenCells[offset + 1] = PlainColours;
    }
}

void ForgetWrites()
{
    for (int offset = 1; offset < ScreenBytes; offset += 2) ScreenCells[offset] = PlainColours;
}

int RunInStages(const std::vector<std::string>& stages, const std::function<void(size_t)>& atWait,
    const std::function<void()>& body)
{
    if (!stages.empty()) TypeKeys(stages[0]);
    size_t typed = 1;
    HeadlessHost.WaitHook = [&](HeadlessWait kind, unsigned) {
        if (kind == HeadlessWait::Delay) return;
        if (atWait) atWait(typed - 1);
        if (typed >= stages.size()) StopHeadless();
        TypeKeys(stages[typed++]);
    };
    const int outcome = RunHeadless(body);
    HeadlessHost.WaitHook = nullptr;
    return outcome;
}

FieldRun Edit(const FieldSetup& setup, const std::vector<std::string>& stages,
    const std::function<void(size_t)>& atWait)
{
    SetWindow(setup.Window.Left, setup.Window.Top, setup.Window.Right, setup.Window.Bottom);
    MoveCursor(setup.Column, setup.Row);
    CurrentAttribute = FieldColours;
    FieldRun run;
    AssignText(run.Text, setup.Text);
    run.InsertMode = setup.InsertMode;
    const int outcome = RunInStages(stages, atWait, [&] {
        EditField(run.Text, int16_t(run.Text.Length), setup.MaxLength, run.InsertMode, setup.Restricted,
                  run.ExitCode, 3, setup.Mode);
    });
    run.Ended = outcome == HeadlessReturned;
    return run;
}

FieldRun EditWatchingLast(const FieldSetup& setup, const std::string& before, const std::string& last)
{
    return Edit(setup, {before, last}, [](size_t stage) {
        if (stage == 0) ForgetWrites();
    });
}

std::string Writes(int row, int first, size_t count)
{
    std::string mask;
    for (int column = first; column < first + int(count); ++column)
        mask += AttrAt(column, row) == FieldColours ? 'x' : '.';
    return mask;
}
