// The screen's size on the page: the width of its place, and the height the
// title and the lines below leave; with controls beside it, the window's
// height below the title. Fitted again whenever the window or its place
// changes size.

// screen: createScreen's, whose width and height are its pixels.
export function fitScreenToPage({ area, play, canvas, screen }) {
    function fit() {
        const ratio = window.devicePixelRatio || 1;
        const availableWidth = area.clientWidth;
        const besideOthers = availableWidth < play.clientWidth - 1;
        const top = area.getBoundingClientRect().top + window.scrollY;
        const availableHeight = window.innerHeight - (besideOthers ? top + 12 : 150);
        const fitted = Math.min(availableWidth / screen.width, availableHeight / screen.height);
        // Whole device pixels per screen pixel keep every glyph sharp where the
        // screen fits at one CSS pixel per pixel. A narrower display gets the
        // width it has: nearest pixels as long as each screen pixel has a
        // device pixel, smoothed below that, where dropping pixels would drop
        // the glyphs' lines.
        const narrow = availableWidth < screen.width;
        const scale = narrow ? fitted : Math.max(1, Math.floor(fitted * ratio)) / ratio;
        canvas.style.imageRendering = scale * ratio >= 1 ? '' : 'auto';
        canvas.style.width = screen.width * scale + 'px';
        canvas.style.height = screen.height * scale + 'px';
        screen.setScale(scale);
    }
    window.addEventListener('resize', fit);
    new ResizeObserver(fit).observe(area);
    fit();
}
