/*
 * Holds the example host's starting data in constant tables: the layout of a card's fields, the
 * records with their comment pages, the search terms and the clipboard lines. The tables are tied
 * together by position, so a record's field strings follow the order of CardFields.
 */
#include "examples/record_card/sample_cards.h"

// Entry 0 describes field 1. Moving an entry without moving the matching string in every sample
// puts values under the wrong label and changes the field's help topic.
const CardFieldLayout CardFields[CardFieldCount] = {
    {"Name", 40},
    {"Company", 40},
    {"Phone", 20},
    {"City", 30},
    {"Note", 56},
};

const SampleCard SampleCards[SampleCardCount] = {
    {
        {"Ada Lindqvist", "Harbour Tea Importers", "555-0142", "Gothenburg", "Invoice 118 sent in March"},
        {
            {"Met at the spring tea fair.", "Orders green tea by the chest twice a year.",
             "Invoice 118 was paid on time.", "Prefers calls in the morning."},
            {"Deliveries go to the harbour office, gate 3.", "Ask for the warehouse manager.", "",
             "Next visit: after the summer."},
        },
    },
    {
        {"Bruno Castellane", "Castellane Printing", "555-0178", "Lyon", "Call back about the catalogue"},
        {
            {"Prints our price lists every autumn.", "Wants the text by the end of August.", "",
             "The invoice goes to his brother."},
            {"Paper samples are in the second drawer.", "Likes the heavy cream stock.",
             "Keeps the proofs for a week.", "Ring before sending a parcel."},
        },
    },
    {
        {"Chidi Okafor", "Okafor Freight", "555-0123", "Lagos", "Prefers letters to calls"},
        {
            {"Ships our tea from the harbour at Apapa.", "Quotes in dollars, invoices in naira.",
             "Two weeks' notice for a container.", ""},
            {"His office closes at noon on Fridays.", "Send the invoice copy by letter.",
             "Asked about the new catalogue.", "Good man in a crisis."},
        },
    },
};

// The third record's comments contain all three terms in this spelling, so that card has a match
// for each.
const std::string_view SampleSearchTerms[SampleSearchTermCount] = {"tea", "invoice", "harbour"};

const std::string_view SampleClipboard[SampleClipboardLines] = {
    "Pasted from the clipboard:",
    "Call before delivering.",
    "Closed on Mondays.",
};
