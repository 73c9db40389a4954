// Every sound of the game, made in code at start-up: mono 16-bit PCM at
// 44100 Hz. Noise comes from a fixed seed, so each start makes the same
// samples.
//
//   music/p1 .. music/p14   chain notes: a major scale rising over two octaves
//                           from C5, marimba-like (~0.35 s)
//   music/pageflip          a soft swoosh (~0.3 s)
//   music/pageflip_more     a longer, brighter double swoosh (~0.5 s)
//   music/btn               a short pop (~0.08 s)
//   music/levelcomplete     a major arpeggio fanfare (~0.9 s)
//   music/sfx_score         a quick rising tick (~0.15 s)
//   music/camera            a shutter click (~0.2 s)
//   music/newlevel          a rising sweep with a chime (~0.8 s)
//   music/menu              calm menu music that loops seamlessly (16 s, peak -12 dBFS)
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace SoundSynth {

inline constexpr int kSampleRate = 44100;
inline constexpr int kNoteCount = 14;  // p1 .. p14
inline constexpr const char* kFolder = "music/";

// Full names of every clip made here ("music/p1", ...).
std::vector<std::string> ClipNames();

// Fundamental frequency in Hz of the chain note "p<index>" (1..kNoteCount);
// 0 for any other index.
double NoteFrequency(int index);

// The clip of that full name; no samples for a name not made here.
platform::SoundClipData Make(const std::string& fullName);

// Every clip of ClipNames(), in that order.
std::vector<platform::SoundClipData> MakeAll();

}  // namespace SoundSynth

// Makes every clip and adds it to engine::Resources (which hands it to the
// platform), apart from those it already holds. Logs how long it took.
void RegisterSynthesisedClips();
