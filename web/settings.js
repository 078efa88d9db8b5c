// The page's switches as the player left them, kept in the browser's local
// storage for every page of the site. Where the browser keeps none (a page
// opened from disk in some browsers, a private window, storage turned off),
// the switches still work and are simply not remembered.

const StorageKey = 'crawly-settings';

function openStorage() {
    try {
        const storage = window.localStorage;
        return storage || null;
    } catch (error) {
        return null;
    }
}

// defaults: every setting's name and its value on a first visit. Gives
// get(name) and set(name, value); a value stored by another version of the
// page that is not of the default's type counts as not stored.
export function createSettings(defaults) {
    const storage = openStorage();
    const values = { ...defaults };
    const stored = {};
    try {
        Object.assign(stored, JSON.parse((storage && storage.getItem(StorageKey)) || '{}'));
    } catch (error) {
        // Storage that cannot be read, or not our own: nothing remembered.
    }
    for (const name of Object.keys(defaults))
        if (typeof stored[name] === typeof defaults[name]) values[name] = stored[name];
    return {
        get: (name) => values[name],
        set(name, value) {
            values[name] = value;
            stored[name] = value;
            try {
                if (storage) storage.setItem(StorageKey, JSON.stringify(stored));
            } catch (error) {
                // Full or refused: the switch holds for this visit only.
            }
        },
    };
}
