#pragma once
// The example host of the toolkit: a few records shown as cards of labelled
// fields, edited with EditField unrestricted, the way a record-keeping
// program uses the toolkit. Everything else the toolkit offers (the questions,
// the help pages, the comment pages, printing, the clipboard) is reached from
// the fields' own keys.
//
// The host has two states. Browsing shows a card and reads the host's own
// keys: Enter edits the card, F8 shows the next one, F2 switches search-term
// highlighting on the comment pages, Escape ends the program. Editing goes
// from field to field on the exit codes: Up and Down to the neighbours, Home
// and End to the first and the last; F10 or a Yes to "Save changes?" keeps
// the card's edits, F8 or a No drops them, and either way the next card is
// shown for browsing; a Yes to "Delete Record: Are you Sure?" deletes the
// record. The comment pages belong to the record itself: what is edited or
// pasted there stays whether the card is saved or not.

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "examples/record_card/sample_cards.h"

// The host names the printer: a file in the current directory, appended to,
// so that whoever tries the host can read what was printed.
constexpr std::string_view RecordCardPrinterFile = "printout.txt";

struct CardData {
    ShortString Fields[CardFieldCount];  // as last saved
    CommentBlock Comments;
};

struct RecordCardsRecord {
    CardData Cards[SampleCardCount];
    int Count = 0;         // cards left
    int Current = 1;       // the card shown, 1..Count
    int Field = 1;         // the field being edited, 1..CardFieldCount
    bool InsertMode = false;
    uint8_t ExitCode = 0;
    uint8_t StartAttribute = 0;
    ExitRoutineRef SavedExitRoutine = nullptr;
};

extern RecordCardsRecord RecordCards;

// Fills the cards from the samples and offers the sample clipboard.
void ResetRecordCards();

// The program: takes over the console, then browses and edits the cards
// until Escape while browsing, or until the last card is deleted.
[[noreturn]] void RunRecordCards();
