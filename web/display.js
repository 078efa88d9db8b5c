// The two displays a page shows a program on: the colour adapter's text mode
// and the monochrome adapter's, each with its font, its cell of pixels, the
// scan lines of its underline cursor and the refresh rate it blinks by. The
// page can change from one to the other while the program runs.

// Both adapters' text mode; the host's facts say the same once the program
// runs, and the page sizes the screen by it before.
export const TextColumns = 80;
export const TextRows = 25;

export const Displays = {
    colour: { monochrome: false, font: 'Px_IBM_VGA9.ttf', cellWidth: 9, cellHeight: 16, cursorLines: [13, 14], refreshHz: 70.086 },
    mono: { monochrome: true, font: 'Px_IBM_MDA.ttf', cellWidth: 9, cellHeight: 14, cursorLines: [12, 13], refreshHz: 50.0 },
};

export function displayFor(monochrome) {
    return monochrome ? Displays.mono : Displays.colour;
}
