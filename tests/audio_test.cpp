// Music and cues on SDL's dummy audio driver. A paused device keeps what is
// queued, so queue sizes are exact; the samples themselves are checked through
// MusicBlock and CueTone, which produce what AudioTick and Cue queue. The dummy
// driver opens one output device only, so the cue tests take the music device
// as their effects device.
#include "fixture.h"
#include "kv_ui_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The file names of tracks 0 to 3, in the order of their track numbers.
const char* const Tracks[] = {"01-river-lanterns.wav", "02-oath-at-dawn.wav", "03-reeds-and-iron.wav",
                              "04-court-of-returning-light.wav"};

// Packs V into four little-endian bytes, as WAV headers store sizes.
std::string Le32(uint32_t V) {
  return {char(V & 0xFF), char(V >> 8 & 0xFF), char(V >> 16 & 0xFF), char(V >> 24 & 0xFF)};
}

// Each sample becomes two little-endian bytes, low byte first.
std::string Pcm(const std::vector<int16_t>& Samples) {
  std::string S;
  for (int16_t V : Samples) S += {char(uint16_t(V) & 0xFF), char(uint16_t(V) >> 8)};
  return S;
}

std::string Chunk(const std::string& Id, const std::string& Body) { return Id + Le32(Body.size()) + Body; }

// The RIFF size counts the four bytes of "WAVE" as well as the chunks.
std::string Riff(const std::string& Chunks) { return "RIFF" + Le32(Chunks.size() + 4) + "WAVE" + Chunks; }

// The fmt body packs PCM format 1 with one channel, 22050 Hz, 44100 bytes a second, 2-byte frames
// and 16 bits. The paired 16-bit fields are written as single little-endian 32-bit words.
const std::string Fmt = Chunk("fmt ", Le32(0x00010001) + Le32(22050) + Le32(44100) + Le32(0x00100002));

std::string Wav(const std::vector<int16_t>& Samples) { return Riff(Fmt + Chunk("data", Pcm(Samples))); }

void Write(const std::string& FileName, const std::string& Bytes) {
  std::ofstream(FileName, std::ios::binary) << Bytes;
}

// 1000 samples make the 2000-byte track that TrackFollowsTheSituation expects.
std::vector<int16_t> Constant(int16_t V, size_t Count = 1000) { return std::vector<int16_t>(Count, V); }

class AudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The driver must be chosen before the audio subsystem starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

  void SetUp() override {
    OpenAudio(A);
    ASSERT_NE(A.MusicDevice, 0u) << SDL_GetError();
    S.MusicFolder = FreshFolder("audio");
  }
  // After the swap the one open device serves cues, and the music device takes whatever the
  // effects device held.
  void EffectsOnly() { std::swap(A.MusicDevice, A.EffectsDevice); }
  void TearDown() override { CloseAudio(A); }

  // Track I of the music folder holds Samples.
  void Track(int I, const std::vector<int16_t>& Samples) { Write(S.MusicFolder + "/" + Tracks[I], Wav(Samples)); }

  // Runs MusicBlock on the fixture's own audio, so its offsets advance.
  std::array<int16_t, MusicBlockSamples> Block() {
    std::array<int16_t, MusicBlockSamples> Out;
    MusicBlock(A, S, Out);
    return Out;
  }

  TAudio A;
  TAudioSettings S;
  TGame G;
};

TEST_F(AudioTest, DevicesOpenPlayingAndClose) {
  EXPECT_EQ(SDL_GetAudioDeviceStatus(A.MusicDevice), SDL_AUDIO_PLAYING);
  if (A.EffectsDevice) {
    EXPECT_EQ(SDL_GetAudioDeviceStatus(A.EffectsDevice), SDL_AUDIO_PLAYING);
  }
  CloseAudio(A);
  EXPECT_EQ(A.MusicDevice, 0u);
  EXPECT_EQ(A.EffectsDevice, 0u);
  OpenAudio(A);
  EXPECT_NE(A.MusicDevice, 0u) << "closed devices are free again";
}

TEST_F(AudioTest, TrackFollowsTheSituation) {
  struct TCase {
    const char* Name;
    std::function<void(TGame&)> Change;
    int Track;
  } Cases[] = {
      {"no campaign", [](TGame&) {}, 0},
      {"campaign", [](TGame& Game) { NewFixtureCampaign(Game); }, 0},
      {"town", [](TGame& Game) { NewFixtureCampaign(Game); SetAt(Game, "/town", true); }, 1},
      {"battle", [](TGame& Game) { NewFixtureCampaign(Game); OpenField(Game); }, 2},
      {"ended", [](TGame& Game) { NewFixtureCampaign(Game); SetAt(Game, "/ended", true); }, 3},
      {"battle in town", [](TGame& Game) { NewFixtureCampaign(Game); SetAt(Game, "/town", true); OpenField(Game); }, 2},
      {"ended in a battle", [](TGame& Game) { NewFixtureCampaign(Game); SetAt(Game, "/ended", true); OpenField(Game); }, 2},
      {"ended in town", [](TGame& Game) { NewFixtureCampaign(Game); SetAt(Game, "/ended", true); SetAt(Game, "/town", true); }, 1},
  };
  for (int I = 0; I < 4; ++I) Track(I, Constant(int16_t(100 * (I + 1))));
  // Each case starts from a fresh TAudio on the shared device, so an earlier case's track cannot
  // carry over. Battle outranks town and ended, and town outranks ended.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TAudio Fresh;
    Fresh.MusicDevice = A.MusicDevice;
    TGame Game;
    C.Change(Game);
    S.MutedMusic = true;
    AudioTick(Fresh, Game, S);
    EXPECT_EQ(Fresh.MusicTrack, C.Track);
    // Each track reads its own file.
    ASSERT_EQ(Fresh.MusicData.size(), 2000u);
    // Reassembling the first sample identifies the file, which holds 100·(track + 1).
    EXPECT_EQ(Fresh.MusicData[0] | Fresh.MusicData[1] << 8, 100 * (C.Track + 1));
    // Clearing the queue lets the next case start from an empty device.
    SDL_ClearQueuedAudio(A.MusicDevice);
  }
}

TEST_F(AudioTest, QueueIsToppedUpInBlocksToTwoTenthsOfASecond) {
  Track(0, Constant(7, 3000));
  S.MutedMusic = true;  // paused: nothing drains
  AudioTick(A, G, S);
  // 8820 bytes is 0.2 s of 16-bit mono at 22050 Hz. The 6000-byte track wraps once, leaving the
  // offset at 2820.
  EXPECT_EQ(SDL_GetQueuedAudioSize(A.MusicDevice), 8820u);
  EXPECT_EQ(A.MusicOffset, 8820u % 6000u);
  AudioTick(A, G, S);
  EXPECT_EQ(SDL_GetQueuedAudioSize(A.MusicDevice), 8820u) << "a full queue takes nothing more";

  // Whole blocks only: a queue just below the mark gets one more block past it.
  SDL_ClearQueuedAudio(A.MusicDevice);
  const std::vector<uint8_t> Some(100);
  SDL_QueueAudio(A.MusicDevice, Some.data(), Some.size());
  AudioTick(A, G, S);
  // 100 + 4410 is still below 8820, so a second block is added and the queue ends at 8920.
  EXPECT_EQ(SDL_GetQueuedAudioSize(A.MusicDevice), 100u + 2 * 4410u);
}

TEST_F(AudioTest, MuteOnlyPausesTheMusic) {
  Track(0, Constant(7, 100000));
  S.MutedMusic = true;
  AudioTick(A, G, S);
  // Muting pauses the device, yet the queue is still filled.
  EXPECT_EQ(SDL_GetAudioDeviceStatus(A.MusicDevice), SDL_AUDIO_PAUSED);
  EXPECT_EQ(SDL_GetQueuedAudioSize(A.MusicDevice), 8820u);

  // Volume 0 still feeds the device, with silence.
  S.MutedMusic = false;
  S.MusicVolume = 0;
  SDL_ClearQueuedAudio(A.MusicDevice);
  const size_t Before = A.MusicOffset;
  AudioTick(A, G, S);
  EXPECT_EQ(SDL_GetAudioDeviceStatus(A.MusicDevice), SDL_AUDIO_PLAYING);
  // Even at volume 0 the track advances by a full refill.
  EXPECT_GE(A.MusicOffset - Before, 8820u);
  EXPECT_GT(SDL_GetQueuedAudioSize(A.MusicDevice), 0u);
  for (int16_t V : Block()) ASSERT_EQ(V, 0);
}

TEST_F(AudioTest, VolumeScalesEverySample) {
  struct TCase {
    int Volume;
    bool ObservePaused;
    int16_t In, Out;
  } Cases[] = {
      {100, false, 1000, 1000},    {60, false, 1000, 600},     {60, true, 1000, 240},  // 40 % of 60
      {55, true, 1000, 220},       {33, false, -1001, -330},   {33, false, 1001, 330},  // truncated
      {0, false, 32767, 0},        {200, false, 30000, 32767}, {200, false, -30000, -32768},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Volume << "% of " << C.In << (C.ObservePaused ? " paused" : ""));
    TAudio Fresh;
    // A one-sample track loops, so the first and last samples of the block must both equal the
    // scaled value.
    Fresh.MusicData = {uint8_t(uint16_t(C.In) & 0xFF), uint8_t(uint16_t(C.In) >> 8)};
    S.MusicVolume = C.Volume;
    S.ObservePaused = C.ObservePaused;
    std::array<int16_t, MusicBlockSamples> Out;
    MusicBlock(Fresh, S, Out);
    EXPECT_EQ(Out.front(), C.Out);
    EXPECT_EQ(Out.back(), C.Out);
  }
}

TEST_F(AudioTest, TrackLoopsWithoutAGap) {
  Track(0, {1, 2, 3});
  S.MusicVolume = 100;
  SetMusic(A, 0, S.MusicFolder);
  // Zeroing the fade leaves only the loop to be heard.
  A.FadeSamples = 0;
  const auto Out = Block();
  for (int I = 0; I < MusicBlockSamples; ++I) ASSERT_EQ(Out[I], I % 3 + 1) << I;
  // The offset ends MusicBlockSamples % 3 samples into the track, counted in bytes.
  EXPECT_EQ(A.MusicOffset, size_t(MusicBlockSamples % 3 * 2));
}

TEST_F(AudioTest, SwitchingTracksCrossfades) {
  // From a constant 16538 to silence and back: the blend is a ramp of one step a sample.
  struct TCase {
    int16_t From, To;
    int Volume;
    std::function<int(int)> Expected;  // of sample K after the switch
  } Cases[] = {
      {0, 16538, 100, [](int K) { return std::min(K, 16538); }},
      {16538, 0, 100, [](int K) { return std::max(16538 - K, 0); }},
      {0, 16538, 50, [](int K) { return std::min(K, 16538) / 2; }},  // volume after the blend
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.From << " to " << C.To << " at " << C.Volume << "%");
    Track(0, Constant(C.From));
    Track(1, Constant(C.To));
    TAudio Fresh;
    Fresh.MusicDevice = A.MusicDevice;
    std::array<int16_t, MusicBlockSamples> Out;
    SetMusic(Fresh, 0, S.MusicFolder);
    S.MusicVolume = 100;
    MusicBlock(Fresh, S, Out);
    SetMusic(Fresh, 1, S.MusicFolder);
    // A switch starts a fade of 16538 samples and restarts the new track from the top.
    EXPECT_EQ(Fresh.FadeSamples, 16538);
    // The old 2000-byte track keeps its position after one block.
    EXPECT_EQ(Fresh.FadeOffset, size_t(MusicBlockSamples * 2 % 2000)) << "the old track goes on where it was";
    EXPECT_EQ(Fresh.MusicOffset, 0u);
    S.MusicVolume = C.Volume;
    std::vector<int16_t> Heard;
    // Eight blocks run past the 16538-sample fade, so it must end at 0.
    for (int B = 0; B < 8; ++B) {  // 17640 samples, past the end of the fade
      MusicBlock(Fresh, S, Out);
      Heard.insert(Heard.end(), Out.begin(), Out.end());
    }
    EXPECT_EQ(Fresh.FadeSamples, 0);
    for (size_t K = 0; K < Heard.size(); ++K) ASSERT_EQ(Heard[K], C.Expected(int(K))) << "sample " << K;
  }
}

TEST_F(AudioTest, SameTrackDoesNotRestart) {
  Track(0, Constant(5));
  SetMusic(A, 0, S.MusicFolder);
  Block();
  const size_t Offset = A.MusicOffset;
  SetMusic(A, 0, S.MusicFolder);
  EXPECT_EQ(A.MusicOffset, Offset);

  // A volume change forgets the track, which then starts again from the top.
  A.MusicTrack = -1;
  SetMusic(A, 0, S.MusicFolder);
  EXPECT_EQ(A.MusicOffset, 0u);
  EXPECT_EQ(A.FadeOffset, Offset);
}

TEST_F(AudioTest, WithoutAMusicDeviceNothingLoads) {
  Track(0, Constant(5));
  TAudio Silent;
  AudioTick(Silent, G, S);
  // A default TAudio has no music device, so AudioTick loads nothing and leaves the track at -1.
  EXPECT_EQ(Silent.MusicTrack, -1);
  EXPECT_TRUE(Silent.MusicData.empty());
}

TEST_F(AudioTest, RefusedQueueEndsTheRefill) {
  Track(0, Constant(5, 100000));
  TAudio Broken;
  Broken.MusicDevice = 99;  // no such device: it takes nothing and reports an empty queue
  AudioTick(Broken, G, S);
  // The offset moves by exactly one block of bytes: the refill stops after the first refused
  // queue.
  EXPECT_EQ(Broken.MusicOffset, 2u * MusicBlockSamples) << "one block tried, then the frame goes on";
}

TEST_F(AudioTest, DamagedFilesGiveWhatTheyHold) {
  // An odd chunk size is followed by one pad byte that must be skipped.
  const std::string Pad = Chunk("LIST", "abc") + std::string(1, '\0');  // odd chunk and its pad byte
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::vector<int16_t> Samples;
  } Cases[] = {
      {"well formed", Wav({1, -2, 3}), {1, -2, 3}},
      {"odd chunk before the data", Riff(Fmt + Pad + Chunk("data", Pcm({4, 5}))), {4, 5}},
      {"data longer than the file", Riff(Fmt) + "data" + Le32(1000) + Pcm({6, 7}), {6, 7}},
      {"odd trailing byte", Riff(Fmt + Chunk("data", Pcm({8, 9}) + "x")), {8, 9}},
      {"one byte of data", Riff(Fmt + Chunk("data", "x")), {}},
      {"empty data", Riff(Fmt + Chunk("data", "")), {}},
      {"no data chunk", Riff(Fmt), {}},
      {"chunk size near 4 GiB", Riff("junk" + Le32(0xFFFFFFFF) + Chunk("data", Pcm({1, 2}))), {}},
      {"cut inside a chunk header", Riff(Fmt) + "dat", {}},
      {"shorter than a header", "RIFF", {}},
      {"empty file", "", {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Every case is written as track 2 and read into a fresh TAudio, so no earlier data remains.
    Write(S.MusicFolder + "/" + Tracks[2], C.Bytes);
    TAudio Fresh;
    Fresh.MusicDevice = A.MusicDevice;
    EXPECT_NO_THROW(SetMusic(Fresh, 2, S.MusicFolder));
    const std::string Bytes = Pcm(C.Samples);
    EXPECT_EQ(std::string(Fresh.MusicData.begin(), Fresh.MusicData.end()), Bytes);
  }
}

TEST_F(AudioTest, MissingFileIsSilence) {
  Track(0, Constant(5));
  S.MutedMusic = true;
  AudioTick(A, G, S);
  SDL_ClearQueuedAudio(A.MusicDevice);
  NewFixtureCampaign(G);
  SetAt(G, "/town", true);  // track 1 has no file
  EXPECT_NO_THROW(AudioTick(A, G, S));
  EXPECT_EQ(A.MusicTrack, 1);
  EXPECT_TRUE(A.MusicData.empty());
  EXPECT_EQ(SDL_GetQueuedAudioSize(A.MusicDevice), 0u);
  // The switch to the missing track sets up the fade, but the fade is not advanced afterwards.
  EXPECT_EQ(A.FadeSamples, 16538) << "the old track fades no further";

  // Only the files of the four tracks are looked for.
  SetMusic(A, 4, S.MusicFolder);
  EXPECT_TRUE(A.MusicData.empty());
}

// A pipe would block the game for ever and a device never end: only a
// regular file is read, and the rest is silence.
TEST_F(AudioTest, OnlyARegularFileIsATrack) {
  // A named pipe and a link to /dev/zero stand where tracks 2 and 3 would be.
  ASSERT_EQ(mkfifo((S.MusicFolder + "/" + Tracks[2]).c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (S.MusicFolder + "/" + Tracks[3]).c_str()), 0);
  for (int Which : {2, 3}) {
    SetMusic(A, Which, S.MusicFolder);
    EXPECT_TRUE(A.MusicData.empty()) << Tracks[Which];
  }
}

TEST_F(AudioTest, CueTones) {
  // Zero crossings over 0.15 s tell the pitch: two a period.
  auto Crossings = [](const std::array<int16_t, CueSamples>& T) {
    int N = 0;
    for (size_t I = 1; I < T.size(); ++I) N += (T[I - 1] < 0) != (T[I] < 0);
    return N;
  };
  auto Peak = [](const std::array<int16_t, CueSamples>& T, int From, int To) {
    int P = 0;
    for (int I = From; I < To; ++I) P = std::max(P, std::abs(int(T[I])));
    return P;
  };
  const auto Accept = CueTone(true, 100), Refuse = CueTone(false, 100);
  // 660 Hz marks acceptance and 220 Hz refusal.
  EXPECT_NEAR(Crossings(Accept), 2 * 660 * CueSamples / 22050, 2);
  EXPECT_NEAR(Crossings(Refuse), 2 * 220 * CueSamples / 22050, 2);
  for (const auto* T : {&Accept, &Refuse}) {
    EXPECT_EQ((*T)[0], 0);
    EXPECT_NEAR(Peak(*T, 0, 101), 1800, 20);
    // Samples 1603 to 1703 sit near the middle of a tone of CueSamples samples, so a linear fade
    // has halved the 1800 peak there.
    EXPECT_NEAR(Peak(*T, 1603, 1704), 900, 30) << "a linear fade";
    EXPECT_LE(Peak(*T, CueSamples - 10, CueSamples), 6);
  }
  // Volume scales the peak in proportion, and volume 0 gives pure silence.
  EXPECT_NEAR(Peak(CueTone(false, 50), 0, 101), 900, 10);
  for (int16_t V : CueTone(false, 0)) ASSERT_EQ(V, 0);
}

TEST_F(AudioTest, CuesQueueWholeTonesUnlessMuted) {
  EffectsOnly();
  // Pausing keeps both tones queued, so the sizes are exact: 6614 bytes is one tone of 0.15 s at
  // 22050 Hz.
  SDL_PauseAudioDevice(A.EffectsDevice, 1);
  Cue(A, false, S);
  Cue(A, true, S);
  EXPECT_EQ(SDL_GetQueuedAudioSize(A.EffectsDevice), 2 * 6614u) << "one after the other";

  SDL_ClearQueuedAudio(A.EffectsDevice);
  S.EffectsVolume = 0;
  Cue(A, false, S);
  EXPECT_EQ(SDL_GetQueuedAudioSize(A.EffectsDevice), 6614u) << "a silent tone is still a tone";

  SDL_ClearQueuedAudio(A.EffectsDevice);
  S.EffectsVolume = 70;
  S.MutedMusic = true;
  // MutedMusic also silences cues, and nothing is queued.
  Cue(A, true, S);
  EXPECT_EQ(SDL_GetQueuedAudioSize(A.EffectsDevice), 0u);

  TAudio NoDevice;
  S.MutedMusic = false;
  // Without a device, Cue must return quietly.
  EXPECT_NO_THROW(Cue(NoDevice, true, S));
}

}  // namespace
