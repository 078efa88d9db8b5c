// The PC speaker's beep, a short square wave.

const ToneHz = 800;
const ToneSeconds = 0.12;
const ToneVolume = 0.05;

export function createBell() {
    let audio = null;
    return {
        ring() {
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
    };
}
