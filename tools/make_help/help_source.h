#pragma once
// The help file built from its plain text source, for the make-help tool.
//
// The source is read line by line:
//   @topic N [title]   starts the page of topic N; topics go 1, 2, 3... in
//                      order, and the title is only there for whoever reads
//                      the source (the viewer has titles of its own)
//   any other line     the next line of the page, shown as it stands
// Empty lines before the first topic and at the end of a page are dropped, so
// topics can be kept apart by empty lines; an empty line inside a page is an
// empty help line. A page holds at most 20 lines of at most 79 characters of
// printable ASCII. A line ending in CR LF counts as ending in LF; a CR
// anywhere else (a line ended by CR alone) is refused. No other line may
// start with '@'.

#include <string>
#include <string_view>

struct HelpBuildResult {
    bool Ok = false;
    std::string Bytes;      // the whole file, one 2,000-byte record per topic
    int Line = 0;           // the source line that is wrong, 0 for the source as a whole
    std::string Message;    // what is wrong
};

HelpBuildResult BuildHelpFile(std::string_view source);

