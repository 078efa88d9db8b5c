// The form's own test, on the headless host: keys come from a script, the
// printer keeps what it is sent, and ExitProgram hands its code back here
// instead of ending the process. ctest runs it (CMakeLists.txt).

#include <cstdio>
#include <string>

#include "console/host/headless/headless_host.h"
#include "console/host/key_codes.h"
#include "first_form.h"

static int Failures = 0;

static void Check(bool holds, const char* what)
{
    if (holds) return;
    std::printf("first-form-check: %s\n", what);
    ++Failures;
}

int main()
{
    ResetHeadlessHost();
    AttachHeadlessPrinter();
    TypeKeys("Ada Lovelace");
    TypeExtendedKey(ScanDown);
    TypeKeys("555 0101");
    TypeExtendedKey(ScanF10);  // keep the form; "Print the form?" follows
    TypeKeys("y");

    const int code = RunHeadless(RunFirstForm);

    Check(code == 0, "the form ends with 0 once it is kept");
    Check(TextOf(FirstForm.Texts[0]) == "Ada Lovelace", "the Name field holds what was typed");
    Check(TextOf(FirstForm.Texts[1]) == "555 0101", "the Phone field holds what was typed");
    std::string printout;
    for (const std::string& piece : HeadlessHost.Printed) printout += piece;
    Check(printout.starts_with("\r\n\r\n\r\n\r\nQuarro!\r\n\r\n"), "the printout starts with its heading");
    Check(printout.find("Name:   Ada Lovelace") != std::string::npos, "the printout shows the Name field");
    Check(printout.ends_with("\r\n\f"), "the printout ends with a form feed");
    if (Failures == 0) std::printf("first-form-check: the form keeps and prints what was typed\n");
    return Failures == 0 ? 0 : 1;
}
