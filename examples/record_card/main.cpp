#include <string>
#include <vector>

#include "console/printer_channel.h"
#include "examples/record_card/record_card.h"
#include "tools/command_line/command_line.h"

// The README, the manual page and this say the same.
constexpr ProgramUsage RecordCardUsage{"record-card", R"(Usage: record-card [--help | --version]

The text-screen toolkit's example host: a few sample records shown as cards of
labelled fields. Run it where its help file quarro.hlp is (the build folder
puts one beside it); what it prints is appended to printout.txt in the
current folder, which is made when something is first printed.

Browsing a card:
  Enter    edit the card, from its first field
  F8       the next card
  F2       search-term highlighting on the comment pages on or off
  Escape   end the program

Editing a card:
  Up, Down       the field above or below; Home and End the first and last
  F10            keep the card's edits and go on to the next card
  Escape         when something was changed, "Save changes?": Yes keeps the
                 edits, No drops them; F1 there shows the field's help page
  F8             drop the card's edits and go on to the next card
  F6             "Delete Record: Are you Sure?": Yes deletes the record
  PgDn           the record's two comment pages
  F4             paste the sample clipboard into the record's comments
  Alt-P          print the screen, or on the comment pages the comments
  Insert         switch between insert and overwrite
  Ctrl-Left, Ctrl-Right   move by word
The first key typed in a field replaces its text.

Environment: TERM, NO_COLOR and the locale, as for crawlywobblers.

Manual: in the build folder, man -l docs/record-card.1
)"};

int main(int argc, char** argv)
{
    std::vector<std::string> operands;
    const int status = ReadCommandLine(argc, argv, RecordCardUsage, operands);
    if (status != CommandLineRun) return status;
    SetPrinterDevice(RecordCardPrinterFile);
    RunRecordCards();
}
