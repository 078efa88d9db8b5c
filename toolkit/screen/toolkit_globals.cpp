#include "toolkit/screen/toolkit_globals.h"

ToolkitRecord Toolkit;

void ResetToolkitGlobals() { Toolkit = ToolkitRecord{}; }
