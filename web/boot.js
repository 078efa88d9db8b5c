// The page's first words, said before its modules run, by a plain script
// inside the page itself, so that they are said where nothing can be
// fetched: a browser without WebAssembly, and a page whose script cannot be
// loaded (the network failing, or a page of the site opened from a disk,
// whose script the browser will not load). The modules load nothing once a
// failure shows.
{
    const failure = document.getElementById('failure');
    const say = (text) => {
        failure.textContent = text;
        failure.hidden = false;
        document.getElementById('loading').hidden = true;
        document.body.classList.remove('unfitted');
    };
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
        say(
            'This browser cannot run WebAssembly, which the program is made of. ' +
                'Open the page in a current Chromium, Firefox or Safari, or allow WebAssembly again where it was turned off.',
        );
    }
    // Put before the page's script, as its error may come as soon as the
    // script's element is: an error does not bubble, but the document sees
    // it on its way.
    document.addEventListener('error', (event) => {
        if (!(event.target instanceof HTMLScriptElement) || event.target.dataset.program === undefined) return;
        if (location.protocol === 'file:')
            say(
                "The page's script could not be loaded: this page was opened from a file, and the browser does not let such a page load the files beside it. " +
                    'Open the page of the same name in the folder one-file instead, which holds everything, or serve this folder (make serve) and open its address.',
            );
        else
            say("The page's script could not be loaded: the network failed, or the server lacks one of its files. Check the connection, then reload the page.");
    }, true);
}
