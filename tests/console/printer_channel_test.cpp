#include "console/printer_channel.h"

#include <string>
#include <vector>

#include "tests/console/printer_recorder.h"
#include "tests/support/program_fixture.h"

namespace {

using PrinterChannelTest = ProgramTest;

TEST_F(PrinterChannelTest, EveryWriteIsOnePieceOfTheTextAndItsLineEnd)
{
    PrinterRecorder printer;
    EXPECT_EQ(WritePrinterOutput("Smith", true), 0);
    EXPECT_EQ(WritePrinterOutput("", true), 0);
    EXPECT_EQ(WritePrinterOutput(std::string("\xDB\t\0z", 4), false), 0);
    EXPECT_EQ(WritePrinterOutput("\f", false), 0);
    EXPECT_EQ(HeadlessHost.PrintsTried, 4u);
    const std::vector<std::string> expected{"Smith\r\n", "\r\n", std::string("\xDB\t\0z", 4), "\f"};
    EXPECT_EQ(printer.Writes(), expected) << "bytes go out unchanged, each write whole";
}

TEST_F(PrinterChannelTest, TheStartOpensTheNamedPrinterOnceAndTheResetForgetsTheName)
{
    SetPrinterDevice("printout.txt");
    StartConsole();
    EXPECT_TRUE(HeadlessHost.PrinterOpened);
    EXPECT_EQ(HeadlessHost.PrinterName, "printout.txt");

    ResetPrinterChannel();
    ResetHeadlessHost();
    StartConsole();
    EXPECT_TRUE(HeadlessHost.PrinterOpened);
    EXPECT_EQ(HeadlessHost.PrinterName, "") << "without a name the start opens the first parallel printer";
}

TEST_F(PrinterChannelTest, APrinterThatCouldNotBeOpenedFailsEveryWrite)
{
    StartConsole();
    EXPECT_EQ(WritePrinterOutput("x", true), IoPrinterNotOpen);
    EXPECT_EQ(WritePrinterOutput("", false), IoPrinterNotOpen) << "even a write of nothing fails";
}

TEST_F(PrinterChannelTest, AFailureFromTheNthWriteOnKeepsThoseWritesFromThePrinter)
{
    PrinterRecorder printer;
    HeadlessHost.PrinterFailsFrom = 3;
    EXPECT_EQ(WritePrinterOutput("1", true), 0);
    EXPECT_EQ(WritePrinterOutput("2", true), 0);
    EXPECT_EQ(WritePrinterOutput("3", true), IoDeviceWriteFault);
    EXPECT_EQ(WritePrinterOutput("4", true), IoDeviceWriteFault);
    EXPECT_EQ(HeadlessHost.PrintsTried, 4u);
    EXPECT_EQ(printer.Writes(), (std::vector<std::string>{"1\r\n", "2\r\n"}));
}

}  // namespace
