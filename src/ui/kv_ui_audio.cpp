#include "kv_ui_audio.h"
#include "kv_files.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace {

const char* const TrackFiles[] = {
    "01-river-lanterns.wav",
    "02-oath-at-dawn.wav",
    "03-reeds-and-iron.wav",
    "04-court-of-returning-light.wav",
};

constexpr int FadeLength = 16538;           // 0.75 s
constexpr uint32_t QueueTarget = 8820;      // bytes, 0.2 s
constexpr double Pi = 3.14159265358979323846;

int16_t SampleAt(const std::vector<uint8_t>& Data, size_t Offset) {
  return int16_t(uint16_t(Data[Offset] | Data[Offset + 1] << 8));
}

uint32_t Le32(const std::vector<uint8_t>& Bytes, size_t At) {
  return uint32_t(Bytes[At]) | uint32_t(Bytes[At + 1]) << 8 | uint32_t(Bytes[At + 2]) << 16 |
         uint32_t(Bytes[At + 3]) << 24;
}

// The device format is little-endian whatever the machine's byte order.
template <size_t N>
void Pack(const std::array<int16_t, N>& Samples, std::array<uint8_t, 2 * N>& Bytes) {
  for (size_t I = 0; I < N; ++I) {
    Bytes[2 * I] = uint8_t(uint16_t(Samples[I]) & 0xFF);
    Bytes[2 * I + 1] = uint8_t(uint16_t(Samples[I]) >> 8);
  }
}

// The bytes of the "data" chunk of a RIFF/WAVE file, trusting no header field
// but the chunk sizes: a chunk longer than the file keeps what is there, and an
// odd last byte is dropped so that every offset stays on a sample. Empty when
// the file cannot be read or has no "data" chunk. Only a regular file of
// bounded size is read: a device or a pipe in a track's place would never end.
std::vector<uint8_t> ReadSamples(const std::string& FileName) {
  std::string File;
  try {
    File = ReadTextFile(FileName);
  } catch (const std::runtime_error&) {
    return {};
  }
  const std::vector<uint8_t> Bytes(File.begin(), File.end());
  // 64-bit positions: a chunk size near 4 GiB must not wrap around.
  uint64_t At = 12;  // past "RIFF", the size and "WAVE"
  while (At + 8 <= Bytes.size()) {
    const bool IsData = std::equal(Bytes.begin() + At, Bytes.begin() + At + 4, "data");
    const uint64_t Size = Le32(Bytes, At + 4);
    At += 8;
    if (IsData) {
      uint64_t Length = std::min<uint64_t>(Size, Bytes.size() - At) & ~uint64_t(1);
      return std::vector<uint8_t>(Bytes.begin() + At, Bytes.begin() + At + Length);
    }
    At += Size + (Size & 1);
  }
  return {};
}

}  // namespace

void OpenAudio(TAudio& A) {
  SDL_AudioSpec Want{};
  Want.freq = AudioRate;
  Want.format = AUDIO_S16LSB;
  Want.channels = 1;
  Want.samples = 2048;
  Want.callback = nullptr;  // queued output
  SDL_AudioSpec Have{};
  A.MusicDevice = SDL_OpenAudioDevice(nullptr, 0, &Want, &Have, 0);
  A.EffectsDevice = SDL_OpenAudioDevice(nullptr, 0, &Want, &Have, 0);
  if (A.MusicDevice) SDL_PauseAudioDevice(A.MusicDevice, 0);
  if (A.EffectsDevice) SDL_PauseAudioDevice(A.EffectsDevice, 0);
}

void CloseAudio(TAudio& A) {
  if (A.EffectsDevice) SDL_CloseAudioDevice(A.EffectsDevice);
  if (A.MusicDevice) SDL_CloseAudioDevice(A.MusicDevice);
  A.EffectsDevice = 0;
  A.MusicDevice = 0;
}

void SetMusic(TAudio& A, int Track, const std::string& MusicFolder) {
  if (Track == A.MusicTrack || !A.MusicDevice) return;
  A.MusicTrack = Track;
  A.FadeData = std::move(A.MusicData);
  A.FadeOffset = A.MusicOffset;
  A.FadeSamples = FadeLength;
  A.MusicOffset = 0;
  A.MusicData.clear();
  if (Track < 0 || Track >= int(std::size(TrackFiles))) return;
  const bool Slash = !MusicFolder.empty() && MusicFolder.back() == '/';
  A.MusicData = ReadSamples(MusicFolder + (Slash ? "" : "/") + TrackFiles[Track]);
}

void MusicBlock(TAudio& A, const TAudioSettings& S, std::array<int16_t, MusicBlockSamples>& Out) {
  const int Volume = S.ObservePaused ? S.MusicVolume * 40 / 100 : S.MusicVolume;
  for (int16_t& Sample : Out) {
    int64_t V = SampleAt(A.MusicData, A.MusicOffset);
    A.MusicOffset = (A.MusicOffset + 2) % A.MusicData.size();
    if (A.FadeSamples > 0 && A.FadeData.size() > 1) {
      const int16_t Old = SampleAt(A.FadeData, A.FadeOffset);
      A.FadeOffset = (A.FadeOffset + 2) % A.FadeData.size();
      const double Share = double(A.FadeSamples) / FadeLength;
      V = std::lround(V * (1 - Share) + Old * Share);
      --A.FadeSamples;
    }
    Sample = int16_t(std::clamp<int64_t>(V * Volume / 100, -32768, 32767));
  }
}

void AudioTick(TAudio& A, const TGame& G, const TAudioSettings& S) {
  int Track = 0;
  if (G.InBattle())
    Track = 2;
  else if (G.Data && G.Campaign().Town())
    Track = 1;
  else if (G.Data && G.Finished())
    Track = 3;
  SetMusic(A, Track, S.MusicFolder);

  if (!A.MusicDevice) return;
  SDL_PauseAudioDevice(A.MusicDevice, S.MutedMusic ? 1 : 0);
  if (A.MusicData.size() < 2) return;
  std::array<int16_t, MusicBlockSamples> Block;
  std::array<uint8_t, 2 * MusicBlockSamples> Bytes;
  while (SDL_GetQueuedAudioSize(A.MusicDevice) < QueueTarget) {
    MusicBlock(A, S, Block);
    Pack(Block, Bytes);
    // A device that refuses data would otherwise keep this loop going for ever.
    if (SDL_QueueAudio(A.MusicDevice, Bytes.data(), Bytes.size()) != 0) break;
  }
}

std::array<int16_t, CueSamples> CueTone(bool Positive, int EffectsVolume) {
  const double Frequency = Positive ? 660 : 220;
  std::array<int16_t, CueSamples> Tone;
  for (int I = 0; I < CueSamples; ++I)
    Tone[I] = int16_t(std::lround(std::sin(2 * Pi * Frequency * I / AudioRate) * 1800 * EffectsVolume / 100 *
                                  (1 - double(I) / CueSamples)));
  return Tone;
}

void Cue(TAudio& A, bool Positive, const TAudioSettings& S) {
  if (!A.EffectsDevice || S.MutedMusic) return;
  std::array<uint8_t, 2 * CueSamples> Bytes;
  Pack(CueTone(Positive, S.EffectsVolume), Bytes);
  SDL_QueueAudio(A.EffectsDevice, Bytes.data(), Bytes.size());
}
