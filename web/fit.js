// The screen's size and place on the page, worked out in device pixels: the
// largest box of the screen's shape that its place allows, at a whole number
// of device pixels per screen pixel where one comes within a few per cent of
// that box, and otherwise at the box's own size, which the browser scales
// pixel by pixel (the style's image-rendering). The screen's shape is its
// pixels' own, or the 4:3 of the PC's monitor, which stretched them. The
// screen's corner is put on a device pixel, so that a whole scale stays whole
// on the display. Fitted again whenever the window, its place on the page or
// the device pixel ratio changes.

// How far short of the largest box a whole scale may fall.
const WholeScaleTolerance = 0.04;
// Sizes worked out from CSS pixels and a ratio such as 0.8999999761581421
// come out a hair from the whole number they stand for.
const Slack = 1e-4;
const PcAspect = 4 / 3;

export const Shapes = { square: 'square', pc: 'pc' };

// width, height: the place in CSS pixels; ratio: device pixels per CSS pixel;
// pictureWidth, pictureHeight: the screen's own pixels; shape: one of Shapes.
// Gives the screen's size in device pixels, and whether each screen pixel is
// a whole number of them.
export function fitScreen({ width, height, ratio, pictureWidth, pictureHeight, shape }) {
    const aspect = shape === Shapes.pc ? PcAspect : pictureWidth / pictureHeight;
    const placeWidth = Math.floor(width * ratio + Slack);
    const placeHeight = Math.floor(height * ratio + Slack);
    const boxWidth = Math.min(placeWidth, placeHeight * aspect);
    const boxHeight = boxWidth / aspect;
    const scaleX = boxWidth / pictureWidth;
    const scaleY = boxHeight / pictureHeight;
    const wholeX = Math.floor(scaleX + Slack);
    const wholeY = Math.floor(scaleY + Slack);
    const closeEnough = (whole, scale) => whole >= 1 && whole >= scale * (1 - WholeScaleTolerance);
    if (closeEnough(wholeX, scaleX) && closeEnough(wholeY, scaleY))
        return { width: wholeX * pictureWidth, height: wholeY * pictureHeight, whole: true };
    return { width: Math.max(1, Math.floor(boxWidth + Slack)), height: Math.max(1, Math.floor(boxHeight + Slack)), whole: false };
}

// How far from where it would be centred the screen may go to find a CSS
// pixel that is also a device pixel.
const PlaceReach = 8;

// Where on the page, in CSS pixels, the screen's edge goes in a place that
// begins at start and has spare CSS pixels beside the screen, wanted that far
// in: a whole CSS pixel that is also a whole device pixel near it where there
// is one (some ways of drawing a page snap boxes to CSS pixels), otherwise the
// device pixel nearest it.
function placeOnPixels(start, spare, wanted, ratio) {
    const within = (at) => at >= start - Slack && at <= start + Math.max(0, spare) + Slack;
    const ideal = start + wanted;
    for (let step = 0; step <= PlaceReach; step++) {
        for (const at of [Math.round(ideal) - step, Math.round(ideal) + step]) {
            const device = at * ratio;
            if (within(at) && Math.abs(device - Math.round(device)) < Slack) return at;
        }
    }
    return Math.round(ideal * ratio) / ratio;
}

// area: the screen's place, whose size alone decides the fit; box: what holds
// the canvas and its layers, placed in the area; onScale({ x, y, ratio }) is
// told the device pixels each screen pixel takes across and down.
export function createFit({ area, box, canvas, onScale }) {
    const picture = { width: 0, height: 0 };
    let shape = Shapes.square;
    let fitted = null;
    let resolutionQuery = null;

    function fit() {
        const ratio = window.devicePixelRatio || 1;
        watchRatio(ratio);
        // The place's own size, not the whole pixels clientWidth rounds to.
        const place = area.getBoundingClientRect();
        const { width, height } = place;
        if (width <= 0 || height <= 0 || picture.width === 0) return;
        const size = fitScreen({ width, height, ratio, pictureWidth: picture.width, pictureHeight: picture.height, shape });
        // The area's corner on the page, where the page is not scrolled.
        const pageLeft = place.left + window.scrollX;
        const pageTop = place.top + window.scrollY;
        const atTop = ['start', 'flex-start'].includes(getComputedStyle(area).alignItems);
        const spareWidth = width - size.width / ratio;
        const spareHeight = height - size.height / ratio;
        const left = placeOnPixels(pageLeft, spareWidth, spareWidth / 2, ratio) - pageLeft;
        const top = placeOnPixels(pageTop, spareHeight, atTop ? 0 : spareHeight / 2, ratio) - pageTop;
        Object.assign(box.style, { left: left + 'px', top: top + 'px' });
        canvas.style.width = size.width / ratio + 'px';
        canvas.style.height = size.height / ratio + 'px';
        fitted = { ...size, ratio, shape };
        onScale({ x: size.width / picture.width, y: size.height / picture.height, ratio });
    }

    // A change of the ratio alone (zoom that keeps the layout, another
    // monitor) comes as a change of the resolution the page matches.
    function watchRatio(ratio) {
        if (resolutionQuery !== null && resolutionQuery.ratio === ratio) return;
        if (resolutionQuery !== null) resolutionQuery.list.removeEventListener('change', fit);
        const list = matchMedia('(resolution: ' + ratio + 'dppx)');
        list.addEventListener('change', fit);
        resolutionQuery = { ratio, list };
    }

    window.addEventListener('resize', fit);
    new ResizeObserver(fit).observe(area);

    return {
        // The screen's own pixels across and down.
        setPicture(width, height) {
            Object.assign(picture, { width, height });
            fit();
        },
        setShape(next) {
            shape = next;
            fit();
        },
        // The last fit: its size in device pixels, the ratio, the shape and
        // whether the scale is whole.
        fitted: () => fitted,
    };
}
