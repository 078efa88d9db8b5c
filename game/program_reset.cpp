/*
 * Brings the program back to its start state by running one reset per layer, from the console up
 * to the game's records.
 */
#include "game/program_reset.h"

#include "console/console.h"
#include "console/heap.h"
#include "console/printer_channel.h"
#include "game/game_state.h"
#include "game/program_start.h"
#include "toolkit/comments/comment_pages.h"
#include "toolkit/comments/record_data.h"
#include "toolkit/editor/field_editor.h"
#include "toolkit/screen/toolkit_globals.h"

void ResetProgram()
{
    ResetConsole();
    ResetPrinterChannel();
    ResetHeap();
    ResetToolkitGlobals();
    ResetFieldEditor();
    ResetCommentPages();
    ResetRecordData();
    // Clears the bug tables too; RunProgram fills them again.
    ResetGameState();
    ResetProgramRecord();
}
