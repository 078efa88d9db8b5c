#include "tests/toolkit/screen/dialog_fixture.h"

ScreenState CaptureScreenState()
{
    ScreenState state;
    std::memcpy(state.Cells.data(), ScreenCells, ScreenBytes);
    state.Attribute = CurrentAttribute;
    state.CursorX = Console.CursorX;
    state.CursorY = Console.CursorY;
    state.Window = CurrentWindow();
    return state;
}

void ExpectBoxOver(const ScreenState& before, uint8_t frameAttribute)
{
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const bool inArea = column >= 25 && column <= 55 && row >= 9 && row <= 15;
            const bool border = inArea && (column == 25 || column == 55 || row == 9 || row == 15);
            if (!inArea) {
                ASSERT_EQ(CharAt(column, row), before.Cells[size_t(CellOffset(column, row))]);
                ASSERT_EQ(AttrAt(column, row), before.Cells[size_t(CellOffset(column, row) + 1)]);
            } else {
                ASSERT_EQ(AttrAt(column, row), border ? frameAttribute : 0x70) << column << "," << row;
            }
        }
    }
}

std::string ScreenStateDifference(const ScreenState& expected, const ScreenState& actual)
{
    std::ostringstream out;
    int cellsShown = 0;
    for (int offset = 0; offset < ScreenBytes; ++offset) {
        if (expected.Cells[size_t(offset)] == actual.Cells[size_t(offset)]) continue;
        if (++cellsShown > 5) {
            out << "...";
            break;
        }
        out << "cell " << (offset % 160) / 2 + 1 << "," << offset / 160 + 1 << (offset % 2 ? " attribute " : " char ")
            << int(actual.Cells[size_t(offset)]) << " != " << int(expected.Cells[size_t(offset)]) << "; ";
    }
    if (expected.Attribute != actual.Attribute)
        out << "attribute " << int(actual.Attribute) << " != " << int(expected.Attribute) << "; ";
    if (expected.CursorX != actual.CursorX || expected.CursorY != actual.CursorY)
        out << "cursor " << int(actual.CursorX) << "," << int(actual.CursorY) << " != " << int(expected.CursorX)
            << "," << int(expected.CursorY) << "; ";
    const WindowCorners& a = actual.Window;
    const WindowCorners& e = expected.Window;
    if (a.Left != e.Left || a.Top != e.Top || a.Right != e.Right || a.Bottom != e.Bottom)
        out << "window " << int(a.Left) << "," << int(a.Top) << "," << int(a.Right) << "," << int(a.Bottom) << " != "
            << int(e.Left) << "," << int(e.Top) << "," << int(e.Right) << "," << int(e.Bottom) << "; ";
    return out.str();
}

void AtFirstIdleWait(std::function<void()> atWait, std::string keys)
{
    HeadlessHost.WaitHook = [atWait = std::move(atWait), keys = std::move(keys), done = false](
                                HeadlessWait kind, unsigned) mutable {
        if (kind != HeadlessWait::Idle || done) return;
        done = true;
        atWait();
        TypeKeys(keys);
    };
}

HelpPage MakeHelpPage(const std::vector<std::string>& lines)
{
    HelpPage page{};
    for (size_t k = 0; k < lines.size() && k < size_t(HelpPageLines); ++k) {
        const size_t start = k * HelpLineStride;
        page.Bytes[start] = uint8_t(lines[k].size());
        std::memcpy(&page.Bytes[start + 1], lines[k].data(), lines[k].size());
    }
    return page;
}

HelpPage NumberedHelpPage(int topic) { return MakeHelpPage({"Page of topic " + std::to_string(topic)}); }

std::string HelpFileBytes(const std::vector<HelpPage>& pages)
{
    std::string bytes;
    for (const HelpPage& page : pages) bytes.append(reinterpret_cast<const char*>(page.Bytes), HelpPageBytes);
    return bytes;
}
