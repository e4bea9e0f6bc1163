// Music and feedback tones on two queued SDL audio devices.
//
// There is no audio callback: the main loop calls AudioTick once a frame to top
// up the music queue, and Cue queues a whole tone at once. Everything runs on
// the main thread; SDL drains the queues on its own.
//
// Usage: OpenAudio(A) after SDL_Init(SDL_INIT_AUDIO); AudioTick(A, G, S) every
// frame; Cue(A, true, S) when an order is accepted; CloseAudio(A) at shutdown.
#pragma once

#include "kv_model.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TAudioSettings {
  int MusicVolume = 60;    // percent
  int EffectsVolume = 70;  // percent
  bool MutedMusic = false;  // pauses the music and silences the cues
  bool ObservePaused = false;
  std::string MusicFolder;  // holds the four track files
};

struct TAudio {
  SDL_AudioDeviceID MusicDevice = 0;    // 0: no music
  SDL_AudioDeviceID EffectsDevice = 0;  // 0: no cues
  int MusicTrack = -1;                  // track loaded, -1 none
  std::vector<uint8_t> MusicData;       // the track's samples, an even number of bytes
  size_t MusicOffset = 0;               // byte position of the next sample
  std::vector<uint8_t> FadeData;        // the previous track, played out during a crossfade
  size_t FadeOffset = 0;
  int FadeSamples = 0;                  // crossfade samples still to mix
};

constexpr int AudioRate = 22050;
constexpr int MusicBlockSamples = 2205;  // 0.1 s
constexpr int CueSamples = 3307;         // 0.15 s

// Opens the music and effects devices (22050 Hz, signed 16-bit little-endian,
// mono) and starts them; a device that fails to open stays 0.
void OpenAudio(TAudio& A);
void CloseAudio(TAudio& A);

// Follows the situation (battle, town, ended, otherwise the campaign track)
// and keeps about 0.2 s of music queued.
void AudioTick(TAudio& A, const TGame& G, const TAudioSettings& S);
// Switches to Track, crossfading from the one playing; a file that cannot be
// read leaves the music silent.
void SetMusic(TAudio& A, int Track, const std::string& MusicFolder);
// Queues the accept (Positive) or refuse tone.
void Cue(TAudio& A, bool Positive, const TAudioSettings& S);

// The next block of music AudioTick queues, at the settings' volume; advances
// the offsets and the crossfade. A must hold music.
void MusicBlock(TAudio& A, const TAudioSettings& S, std::array<int16_t, MusicBlockSamples>& Out);
// The samples of a cue at EffectsVolume percent.
std::array<int16_t, CueSamples> CueTone(bool Positive, int EffectsVolume);
