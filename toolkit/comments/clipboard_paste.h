#pragma once
// The clipboard paste: the lines on the clipboard replace the whole comment
// block behind CommentBuffer.

// Without a clipboard (ClipboardCount 0) only says "No clipboard currently",
// the cursor hidden for the box, and leaves changed alone. Otherwise sets
// changed, fills slots 1 to ClipboardCount with the clipboard's lines,
// empties the slots after them and says "Clipboard Pasted". The clipboard
// stays as it was; the screen is not redrawn and is left as it was found.
// True when the block was replaced.
bool PasteClipboard(bool& changed);
