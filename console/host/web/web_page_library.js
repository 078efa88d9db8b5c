// The page operations the web host calls (web_page.h), each handed to the
// page's own, which the page gave the program's factory as Module.page. The
// waiting ones suspend the program (Asyncify) until the page's promise is
// settled. The bytes handed over are views of the program's memory, read
// during the call.
mergeInto(LibraryManager.library, {
    WebPageMonochrome: function () {
        return Module.page.monochrome ? 1 : 0;
    },
    WebPagePresent: function (cells, length, cursorColumn, cursorRow, cursorVisible, atFrame) {
        Module.page.present(HEAPU8.subarray(cells, cells + length), cursorColumn, cursorRow, cursorVisible !== 0, atFrame !== 0);
    },
    WebPageBell: function () {
        Module.page.bell();
    },
    WebPageOpenPrinter: function (name, length) {
        Module.page.openPrinter(UTF8ToString(name, length));
    },
    WebPagePrint: function (bytes, length) {
        Module.page.print(HEAPU8.subarray(bytes, bytes + length));
    },
    WebPageWaitForInput: function (maxMs) {
        return Asyncify.handleAsync(function () { return Module.page.waitForInput(maxMs); });
    },
    WebPageSleep: function (milliseconds) {
        return Asyncify.handleAsync(function () { return Module.page.sleep(milliseconds).then(function (atFrame) { return atFrame ? 1 : 0; }); });
    },
    WebPageYield: function () {
        return Asyncify.handleAsync(function () { return Module.page.yieldTurn(); });
    },
    WebPageWake: function () {
        Module.page.wake();
    },
    WebPageExit: function (code, diagnostic) {
        return Asyncify.handleAsync(function () {
            return Module.page.exit(code, diagnostic ? UTF8ToString(diagnostic) : null);
        });
    },
});
