// The PC speaker's beep, a short square wave, unless the page's sound is
// off.

const ToneHz = 800;
const ToneSeconds = 0.12;
const ToneVolume = 0.05;

// soundOn() tells whether the bell is to be heard.
export function createBell(soundOn) {
    let audio = null;
    const counts = { rings: 0, tones: 0 };
    return {
        ring() {
            counts.rings++;
            if (!soundOn()) return;
            counts.tones++;
            try {
                audio = audio || new AudioContext();
                const tone = audio.createOscillator();
                const volume = audio.createGain();
                tone.type = 'square';
                tone.frequency.value = ToneHz;
                volume.gain.value = ToneVolume;
                tone.connect(volume).connect(audio.destination);
                tone.start();
                tone.stop(audio.currentTime + ToneSeconds);
            } catch (error) {
                audio = null;
            }
        },
        // How many times the bell was rung, and how many of them were to be
        // heard (a browser without audio hears none).
        counts: () => ({ ...counts }),
    };
}
