#!/usr/bin/env python3
"""Writes the game's short sound clips into assets/Audio from simple synthesis.

Nothing is sampled or downloaded: every clip is sine partials with envelopes, so the files can be
made again on any machine. WAV files come from the standard `wave` module; the music loop is
also encoded to Ogg Vorbis with `oggenc` (Debian package vorbis-tools) when it is installed,
with a fixed stream serial so that the file is the same on every run.

    python3 tools/make_audio_clips.py [assets/Audio]
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import wave

RATE = 22050


def note(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def tone(freq, seconds, volume=0.5, attack=0.005, decay=None, partials=(1.0,), sweep=0.0):
    """A tone with optional overtones, a linear attack and an exponential decay; `sweep` bends the
    pitch by that many octaves over the tone."""
    n = int(seconds * RATE)
    out = []
    phase = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        # Short release so that no clip ends on a click.
        tail = (n - i) / RATE
        env *= min(1.0, tail / 0.01)
        f = freq * 2.0 ** (sweep * t / seconds)
        s = 0.0
        for k, amp in enumerate(partials):
            phase[k] += 2.0 * math.pi * f * (k + 1) / RATE
            s += amp * math.sin(phase[k])
        out.append(volume * env * s / sum(partials))
    return out


def mix(*tracks):
    n = max(len(t) for t, _ in tracks)
    out = [0.0] * n
    for samples, offset in tracks:
        start = int(offset * RATE)
        for i, s in enumerate(samples):
            if start + i < n:
                out[start + i] += s
    return out


def pad(samples, seconds):
    n = int(seconds * RATE)
    return samples + [0.0] * max(0, n - len(samples))


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
        w.writeframes(frames)


def swap():
    # A quick rising blip: the body changing letter.
    return tone(note(72), 0.12, 0.45, decay=0.08, partials=(1.0, 0.3), sweep=1.0)


def gem():
    # Two bell partials a fifth apart.
    a = tone(note(84), 0.35, 0.4, decay=0.12, partials=(1.0, 0.0, 0.25))
    b = tone(note(91), 0.35, 0.35, decay=0.12, partials=(1.0, 0.0, 0.25))
    return mix((a, 0.0), (b, 0.06))


def goal():
    # A rising major arpeggio held on its top note.
    notes = [note(m) for m in (60, 64, 67, 72)]
    parts = [(tone(f, 0.5 if i < 3 else 0.9, 0.3, decay=0.3, partials=(1.0, 0.5, 0.2)), i * 0.11)
             for i, f in enumerate(notes)]
    return mix(*parts)


def noise(seconds, volume, decay, seed, smooth=0.0):
    """Filtered noise with an exponential decay; `smooth` (0 to 1) darkens it. The generator
    is seeded so that the file is the same on every run."""
    state = seed
    n = int(seconds * RATE)
    out = []
    last = 0.0
    for i in range(n):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        white = state / 0x3FFFFFFF - 1.0
        last = smooth * last + (1.0 - smooth) * white
        t = i / RATE
        tail = (n - i) / RATE
        out.append(volume * last * math.exp(-t / decay) * min(1.0, t / 0.004) * min(1.0, tail / 0.01))
    return out


def water_in():
    # A dark splash with a falling bubble under it.
    return mix((noise(0.45, 0.9, 0.12, 7, smooth=0.85), 0.0),
               (tone(note(62), 0.25, 0.25, decay=0.08, sweep=-1.0), 0.02))


def water_out():
    # A lighter drip: shorter noise and a rising bubble.
    return mix((noise(0.25, 0.6, 0.06, 11, smooth=0.7), 0.0),
               (tone(note(70), 0.18, 0.25, decay=0.06, sweep=0.8), 0.0))


def won():
    # A bright fanfare: two rising triads, the second held.
    first = [(tone(note(m), 0.2, 0.22, decay=0.15, partials=(1.0, 0.5, 0.3)), 0.0) for m in (67, 71, 74)]
    second = [(tone(note(m), 1.0, 0.22, decay=0.45, partials=(1.0, 0.5, 0.3)), 0.18) for m in (72, 76, 79, 84)]
    return mix(*first, *second)


def lost():
    # Three falling notes, the last one long and low.
    notes = ((67, 0.0, 0.3), (63, 0.28, 0.3), (58, 0.56, 0.8))
    return mix(*[(tone(note(m), d, 0.3, decay=d * 0.6, partials=(1.0, 0.3)), at) for m, at, d in notes])


def reward():
    # A sparkle: a fast run up a pentatonic scale.
    run = [72, 74, 76, 79, 81, 84, 86, 88]
    return mix(*[(tone(note(m), 0.3, 0.2, decay=0.1, partials=(1.0, 0.0, 0.3)), i * 0.045) for i, m in enumerate(run)])


def tap():
    # A short soft click.
    return tone(note(79), 0.05, 0.35, attack=0.001, decay=0.015, partials=(1.0, 0.2))


def music():
    # Four bars of a I-vi-IV-V arpeggio at 120 bpm, 8 s, made to loop: every note dies away
    # inside the loop, so the seam is silent-to-silent.
    chords = [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)]
    step = 0.25
    parts = []
    for bar, chord in enumerate(chords):
        for beat in range(8):
            m = chord[beat % 3] + (12 if beat % 4 == 3 else 0)
            parts.append((tone(note(m), 0.24, 0.22, decay=0.1, partials=(1.0, 0.4)), bar * 2.0 + beat * step))
        parts.append((tone(note(chord[0] - 12), 1.9, 0.18, attack=0.02, decay=0.8), bar * 2.0))
    return pad(mix(*parts), 8.0)[: int(8.0 * RATE)]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "Audio")
    os.makedirs(folder, exist_ok=True)
    for name, make in (("Swap", swap), ("Gem", gem), ("Goal", goal), ("WaterIn", water_in),
                       ("WaterOut", water_out), ("Won", won), ("Lost", lost), ("Reward", reward),
                       ("Tap", tap)):
        write_wav(os.path.join(folder, name + ".wav"), make())
        print("wrote", name + ".wav")
    music_wav = os.path.join(folder, "Music.wav")
    write_wav(music_wav, music())
    if shutil.which("oggenc"):
        ogg = os.path.join(folder, "Music.ogg")
        subprocess.run(["oggenc", "--quiet", "--serial", "1", "-q", "2", "-o", ogg, music_wav], check=True)
        os.remove(music_wav)
        print("wrote Music.ogg")
    else:
        print("oggenc not found (apt-get install vorbis-tools): kept Music.wav")


if __name__ == "__main__":
    main()
