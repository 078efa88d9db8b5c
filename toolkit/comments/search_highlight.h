#pragma once
// Search-term hits on the comment pages.

#include <cstdint>

// The attribute of every cell of a hit, whatever the page colours are.
constexpr uint8_t HighlightHitAttribute = 0x70;

// Writes line lineNumber (1..21) of page pageNumber (1..2) of the comment
// block behind CommentBuffer again, from column 1 of the cursor's row in the
// page colours, and then gives the cells of the first hit of each search term
// in use the hit attribute; the characters stay. The line is compared in
// lower case, the terms as they are, so a term with a capital never matches.
// Only the line's own columns change. The window must be the whole screen.
// Leaves the page colours current and the cursor just after the text.
void HighlightSearchTerms(int lineNumber, int pageNumber);
