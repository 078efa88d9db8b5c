// The PC speaker's beep, a short square wave, unless the page's sound is
// off. A bell that rings while the last beep still sounds is part of it, as
// on the speaker: however many bells come at once, one tone sounds at a time.

const ToneHz = 800;
const ToneSeconds = 0.12;
const ToneVolume = 0.05;

// soundOn() tells whether the bell is to be heard.
export function createBell(soundOn) {
    const stats = { rung: 0, tones: 0 };
    let audio = null;
    let soundingUntilMs = -Infinity;
    return {
        stats,
        ring() {
            stats.rung++;
            if (!soundOn()) return;
            try {
                if (performance.now() < soundingUntilMs) return;
                // A context made before the page had a key or a touch waits
                // for one to sound.
                audio = audio || new AudioContext();
                soundingUntilMs = performance.now() + ToneSeconds * 1000;
                if (audio.state === 'suspended') audio.resume().catch(() => {});
                const tone = audio.createOscillator();
                const volume = audio.createGain();
                tone.type = 'square';
                tone.frequency.value = ToneHz;
                volume.gain.value = ToneVolume;
                tone.connect(volume).connect(audio.destination);
                tone.start();
                tone.stop(audio.currentTime + ToneSeconds);
                stats.tones++;
            } catch (error) {
                audio = null;
            }
        },
    };
}
