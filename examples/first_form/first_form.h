#pragma once
// A first program on the screenkit toolkit: a form of three fields, edited
// with the field editor. Up and Down (or Enter) go from field to field; F10
// keeps the form, and so does a Yes to the "Save changes?" that Escape asks
// when something was typed; F1 in that question shows the field's help page
// from quarro.hlp; "Print the form?" then sends the screen to the printer,
// here the file first_form_printout.txt, before the program ends. Alt-P
// prints the screen from any field, and F6 clears the form after the field
// editor's own question. It builds against an installed toolkit alone
// (CMakeLists.txt), on the terminal host, the page's, or the headless one
// that first_form_check.cpp scripts.

#include <string_view>

#include "console/console.h"

constexpr int FirstFormFieldCount = 3;
constexpr std::string_view FirstFormPrinterFile = "first_form_printout.txt";

// What the form keeps while it runs.
struct FirstFormRecord {
    ShortString Texts[FirstFormFieldCount];  // Name, Phone, City
    int Field = 1;                           // the field being edited
    bool InsertMode = false;
    uint8_t ExitCode = 0;
    uint8_t StartAttribute = 0;
    ExitRoutineRef SavedExitRoutine = nullptr;
};

extern FirstFormRecord FirstForm;

// Takes over the console, shows the form and edits it until it is kept or
// left; ends the program with 0 either way.
[[noreturn]] void RunFirstForm();
