// Writes the game's four music tracks into the folder named on the command
// line: 22050 Hz mono signed 16-bit RIFF/WAVE files, each a seamless loop.
//
// Every track is note data below, played by a few additive voices and noise
// percussion from a fixed-seed generator. Notes are rendered into a circular
// buffer of exactly the loop's length, so a tail that runs past the end sounds
// at the start and the loop point is as smooth as any other sample. The same
// binary always writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;
constexpr double Peak = 0.45;  // of full scale, after mixing

using TBuffer = std::vector<double>;

// A tone colour: partial amplitudes (partial k sounds at k + 1 times the note)
// and an envelope: linear attack, decay towards Sustain, exponential release.
struct TTimbre {
  std::vector<double> Partials;
  double Attack, Decay, Sustain, Release;
  double Damping = 0;  // higher partials fade faster: partial k decays by exp(-t * k * Damping)
  double Vibrato = 0;  // relative depth at 5 Hz
};

const TTimbre Bell{{1, 0.5, 0.22, 0.1}, 0.004, 0.7, 0, 0.25, 2.5};
const TTimbre Harp{{1, 0.45, 0.2, 0.1, 0.05}, 0.003, 0.35, 0, 0.15, 3};
const TTimbre Pluck{{1, 0.6, 0.35, 0.2, 0.1, 0.05}, 0.003, 0.22, 0.1, 0.08, 4};
const TTimbre Pad{{1, 0, 1.0 / 9, 0, 1.0 / 25, 0, 1.0 / 49}, 0.45, 2.0, 0.8, 0.6};
const TTimbre Organ{{1, 0.5, 0.3, 0, 0.15}, 0.35, 3.0, 0.85, 0.7};
const TTimbre Bass{{1, 0.35, 0.12}, 0.01, 0.4, 0.55, 0.08};
const TTimbre Reed{{1, 0, 0.45, 0, 0.25, 0, 0.12}, 0.04, 0.8, 0.75, 0.1, 0.5, 0.004};

double Frequency(int Midi) { return 440.0 * std::pow(2.0, (Midi - 69) / 12.0); }

// The note's level at T seconds after its start, released at Off seconds.
double Envelope(const TTimbre& W, double T, double Off) {
  auto Held = [&](double X) {
    return std::min(1.0, X / W.Attack) * (W.Sustain + (1 - W.Sustain) * std::exp(-X / W.Decay));
  };
  return T < Off ? Held(T) : Held(Off) * std::exp(-(T - Off) / W.Release);
}

// Adds one note of Seconds length, starting at sample Start, wrapping around the loop.
void Tone(TBuffer& Out, size_t Start, double Seconds, int Midi, double Level, const TTimbre& W) {
  const double F = Frequency(Midi);
  const size_t Length = size_t((Seconds + 6 * W.Release) * Rate);
  double Phase = 0;
  for (size_t I = 0; I < Length; ++I) {
    const double T = double(I) / Rate;
    double V = 0;
    for (size_t K = 0; K < W.Partials.size(); ++K)
      if (W.Partials[K] != 0 && F * (K + 1) < Rate / 2.2)
        V += W.Partials[K] * std::sin((K + 1) * Phase) * std::exp(-T * K * W.Damping);
    Out[(Start + I) % Out.size()] += Level * Envelope(W, T, Seconds) * V;
    Phase += 2 * Pi * F * (1 + W.Vibrato * std::sin(2 * Pi * 5 * T)) / Rate;
    if (Phase > 2 * Pi) Phase -= 2 * Pi;
  }
}

// xorshift32: the noise of the percussion, the same on every run.
struct TNoise {
  uint32_t State;
  double Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return double(State >> 8) / double(1u << 23) - 1;
  }
};

enum TDrum { Kick, Snare, Shaker, Tom, Timpani };

void Drum(TBuffer& Out, size_t Start, TDrum Kind, double Level, TNoise& Noise) {
  struct TShape {
    double Seconds, ToneFrom, ToneTo, Sweep, ToneDecay, ToneLevel, NoiseDecay, NoiseLevel, Low, High;
  };
  // Low and High are one-pole filter coefficients: the noise is low-passed by
  // Low, and what High's low pass lets through is taken away again.
  static const TShape Shapes[] = {
      {0.45, 120, 45, 0.04, 0.16, 1.0, 0.01, 0.15, 0.2, 0},      // Kick
      {0.3, 190, 170, 0.05, 0.05, 0.3, 0.07, 0.8, 0.5, 0.15},    // Snare
      {0.12, 0, 0, 1, 1, 0, 0.022, 0.6, 0.9, 0.35},             // Shaker
      {0.6, 120, 82, 0.08, 0.22, 0.8, 0.03, 0.2, 0.15, 0},       // Tom
      {3.0, 76, 73.4, 0.05, 0.9, 0.9, 0.04, 0.15, 0.08, 0},      // Timpani
  };
  const TShape& S = Shapes[Kind];
  const size_t Length = size_t(S.Seconds * Rate);
  double Phase = 0, LowState = 0, HighState = 0;
  for (size_t I = 0; I < Length; ++I) {
    const double T = double(I) / Rate;
    const double Fade = std::min(1.0, T / 0.002) * std::min(1.0, (S.Seconds - T) / 0.02);
    const double F = S.ToneTo + (S.ToneFrom - S.ToneTo) * std::exp(-T / S.Sweep);
    Phase += 2 * Pi * F / Rate;
    double V = S.ToneLevel * std::sin(Phase) * std::exp(-T / S.ToneDecay);
    if (Kind == Timpani) V += 0.25 * S.ToneLevel * std::sin(1.5 * Phase) * std::exp(-T / 0.5);
    const double N = Noise.Next();
    LowState += S.Low * (N - LowState);
    HighState += S.High * (LowState - HighState);
    V += S.NoiseLevel * (LowState - HighState) * std::exp(-T / S.NoiseDecay);
    Out[(Start + I) % Out.size()] += Level * Fade * V;
  }
}

// A melody as text: "degree/steps" pairs, "r/steps" for a rest, "|" between
// bars for the reader. Degrees count along Scale from Root, wrapping octaves.
void Melody(TBuffer& Out, size_t StepSamples, const std::vector<int>& Scale, int Root, const std::string& Text,
            double Level, const TTimbre& W, double Legato = 0.9) {
  std::istringstream In(Text);
  std::string Word;
  size_t Step = 0;
  while (In >> Word) {
    if (Word == "|") continue;
    const size_t Slash = Word.find('/');
    const int Steps = std::stoi(Word.substr(Slash + 1));
    if (Word[0] != 'r') {
      const int D = std::stoi(Word.substr(0, Slash));
      const int N = int(Scale.size());
      const int Octave = D >= 0 ? D / N : -((N - 1 - D) / N);
      const int Midi = Root + 12 * Octave + Scale[D - Octave * N];
      Tone(Out, Step * StepSamples, Steps * StepSamples * Legato / Rate, Midi, Level, W);
    }
    Step += Steps;
  }
}

// A bar's chord: its root as semitones above the key's tonic, and its third.
struct TChord {
  int Root;
  bool Minor;
  int Third() const { return Root + (Minor ? 3 : 4); }
  int Fifth() const { return Root + 7; }
};

// A drum pattern of one bar, a character a step: 'X' loud, 'x' soft, '.' nothing.
void Beat(TBuffer& Out, size_t StepSamples, size_t Bar, const std::string& Pattern, TDrum Kind, double Level,
          TNoise& Noise) {
  for (size_t I = 0; I < Pattern.size(); ++I)
    if (Pattern[I] != '.')
      Drum(Out, (Bar * Pattern.size() + I) * StepSamples, Kind, Level * (Pattern[I] == 'X' ? 1 : 0.55), Noise);
}

// A circular feedback echo: the delayed signal of the loop's end returns at its start.
void Echo(TBuffer& Out, size_t Delay, double Feedback, double Mix) {
  TBuffer Wet(Out.size(), 0);
  for (int Pass = 0; Pass < 3; ++Pass)  // the feedback settles into the loop's steady state
    for (size_t I = 0; I < Out.size(); ++I)
      Wet[I] = Out[(I + Out.size() - Delay) % Out.size()] + Feedback * Wet[(I + Out.size() - Delay) % Out.size()];
  for (size_t I = 0; I < Out.size(); ++I) Out[I] += Mix * Wet[I];
}

const std::vector<int> MajorPentatonic{0, 2, 4, 7, 9};
const std::vector<int> MinorPentatonic{0, 3, 5, 7, 10};
const std::vector<int> Chromatic{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Calm and flowing: D major pentatonic over D Bm G A, a bell over a harp.
TBuffer RiverLanterns() {
  const size_t Step = 3675;  // 90 beats a minute
  const TChord Chords[] = {{0, false}, {9, true}, {5, false}, {7, false},
                           {0, false}, {9, true}, {5, false}, {7, false}};
  TBuffer Out(Step * 16 * 8, 0);
  TNoise Noise{0x5EED0001};
  const int Tonic = 62;  // D4
  Melody(Out, Step, MajorPentatonic, Tonic,
         "5/6 6/2 7/8 | 9/4 8/4 7/8 | 6/4 5/4 4/4 5/4 | 6/12 r/4 | "
         "7/6 8/2 9/8 | 10/4 9/4 8/8 | 7/4 6/4 5/4 4/4 | 3/8 4/4 6/4",
         0.30, Bell);
  for (size_t Bar = 0; Bar < 8; ++Bar) {
    const TChord& C = Chords[Bar];
    const size_t At = Bar * 16 * Step;
    const int Low = Tonic - 24 + (C.Root > 6 ? C.Root - 12 : C.Root);
    Tone(Out, At, 12 * Step * 0.95 / Rate, Low, 0.32, Bass);
    Tone(Out, At + 12 * Step, 4 * Step * 0.9 / Rate, Low + 7, 0.26, Bass);
    for (int N : {C.Root, C.Third(), C.Fifth()}) Tone(Out, At, 16 * Step * 0.98 / Rate, Tonic - 12 + N, 0.07, Pad);
    const int Arp[] = {C.Root, C.Third(), C.Fifth(), C.Root + 12, C.Fifth(), C.Third(), C.Fifth(), C.Third()};
    for (int I = 0; I < 8; ++I) Tone(Out, At + I * 2 * Step, 1.5 * Step / Rate, Tonic + Arp[I] - 12, 0.09, Harp);
    Beat(Out, Step, Bar, "..x...x...x...x.", Shaker, 0.05, Noise);
  }
  Echo(Out, 3 * Step, 0.3, 0.22);
  return Out;
}

// Bright and bustling: G major pentatonic in quick figures, a bouncing bass, claps and a shaker.
TBuffer OathAtDawn() {
  const size_t Step = 2625;  // 126 beats a minute
  const TChord Chords[] = {{0, false}, {5, false}, {9, true}, {7, false}, {0, false},
                           {5, false}, {7, false}, {0, false}, {5, false}, {7, false}};
  TBuffer Out(Step * 16 * 10, 0);
  TNoise Noise{0x5EED0002};
  const int Tonic = 67;  // G4
  Melody(Out, Step, MajorPentatonic, Tonic,
         "2/2 3/2 5/2 3/2 4/4 3/4 | 4/2 5/2 6/4 5/2 4/2 3/4 | 4/2 3/2 2/2 3/2 4/4 r/2 4/2 | 6/4 5/2 3/2 1/4 r/4 | "
         "2/2 3/2 5/2 6/2 7/4 6/4 | 5/2 4/2 5/4 6/2 5/2 4/4 | 3/2 4/2 3/2 1/2 3/8 | 2/4 0/4 2/4 3/4 | "
         "4/2 4/2 5/2 4/2 3/4 4/4 | 6/2 5/2 4/2 3/2 1/4 r/4",
         0.26, Pluck, 0.8);
  for (size_t Bar = 0; Bar < 10; ++Bar) {
    const TChord& C = Chords[Bar];
    const size_t At = Bar * 16 * Step;
    const int Low = Tonic - 24 + (C.Root > 4 ? C.Root - 12 : C.Root);
    const int Walk[] = {0, 0, 7, 0, 12, 0, 7, 0};
    for (int I = 0; I < 8; ++I) Tone(Out, At + I * 2 * Step, 1.6 * Step / Rate, Low + Walk[I], 0.26, Bass);
    for (int I : {2, 6, 10, 14})
      for (int N : {C.Root, C.Third(), C.Fifth()})
        Tone(Out, At + I * Step, 1.2 * Step / Rate, Tonic - 12 + N, 0.06, Harp);
    for (int N : {C.Root, C.Third(), C.Fifth()}) Tone(Out, At, 16 * Step * 0.97 / Rate, Tonic - 12 + N, 0.04, Pad);
    Beat(Out, Step, Bar, "X.......x.......", Kick, 0.35, Noise);
    Beat(Out, Step, Bar, "....X.......X...", Snare, 0.16, Noise);
    Beat(Out, Step, Bar, "XxxxXxxxXxxxXxxx", Shaker, 0.08, Noise);
  }
  Echo(Out, 2 * Step, 0.2, 0.15);
  return Out;
}

// Driving and percussive: an E minor pentatonic reed over an eighth-note ostinato, drums and toms.
TBuffer ReedsAndIron() {
  const size_t Step = 2250;  // 147 beats a minute
  const TChord Chords[] = {{0, true}, {0, true}, {10, false}, {10, false}, {8, false}, {8, false},
                           {10, false}, {10, false}, {0, true}, {0, true}, {8, false}, {10, false}};
  TBuffer Out(Step * 16 * 12, 0);
  TNoise Noise{0x5EED0003};
  const int Tonic = 64;  // E4
  Melody(Out, Step, MinorPentatonic, Tonic,
         "5/6 4/2 3/8 | 4/4 3/4 1/4 2/4 | 4/6 5/2 6/8 | 5/4 4/4 3/8 | 2/6 3/2 4/4 3/4 | 2/4 1/4 0/8 | "
         "1/2 2/2 3/4 4/8 | 5/4 6/4 7/8 | 7/6 6/2 5/8 | 4/4 5/4 3/8 | 2/4 3/4 4/4 6/4 | 5/12 r/4",
         0.22, Reed, 0.92);
  for (size_t Bar = 0; Bar < 12; ++Bar) {
    const TChord& C = Chords[Bar];
    const size_t At = Bar * 16 * Step;
    const int Low = Tonic - 24 + (C.Root > 6 ? C.Root - 12 : C.Root);
    const int Ostinato[] = {0, 0, 12, 0, 0, 7, 0, 10};
    for (int I = 0; I < 8; ++I) Tone(Out, At + I * 2 * Step, 1.3 * Step / Rate, Low + Ostinato[I], 0.28, Bass);
    for (int N : {C.Root, C.Fifth()}) Tone(Out, At, 16 * Step * 0.97 / Rate, Tonic - 12 + N, 0.06, Pad);
    Beat(Out, Step, Bar, "X..x..X...X..x..", Kick, 0.4, Noise);
    Beat(Out, Step, Bar, "....X.......X...", Snare, 0.2, Noise);
    Beat(Out, Step, Bar, "x.x.x.x.x.x.x.x.", Shaker, 0.07, Noise);
    if (Bar % 4 == 3) Beat(Out, Step, Bar, "..........x.X.XX", Tom, 0.22, Noise);
  }
  Echo(Out, 3 * Step, 0.15, 0.1);
  return Out;
}

// Solemn and resolved: a slow chorale in D minor that comes home to D major.
TBuffer CourtOfReturningLight() {
  const size_t Step = 5250;  // 63 beats a minute
  const TChord Chords[] = {{0, true}, {10, false}, {5, true}, {7, false}, {0, false}};
  TBuffer Out(Step * 16 * 5, 0);
  TNoise Noise{0x5EED0004};
  const int Tonic = 62;  // D4
  Melody(Out, Step, Chromatic, Tonic, "7/8 5/4 3/4 | 0/8 3/4 5/4 | 10/8 8/4 7/4 | 7/4 11/4 14/8 | 12/4 16/12", 0.24,
         Bell, 0.95);
  for (size_t Bar = 0; Bar < 5; ++Bar) {
    const TChord& C = Chords[Bar];
    const size_t At = Bar * 16 * Step;
    const int Low = Tonic - 24 + (C.Root > 6 ? C.Root - 12 : C.Root);
    Tone(Out, At, 16 * Step * 0.95 / Rate, Low, 0.3, Bass);
    for (int N : {C.Root, C.Third(), C.Fifth(), C.Root + 12})
      Tone(Out, At, 16 * Step * 0.96 / Rate, Tonic - 12 + N, 0.07, Organ);
    for (int N : {C.Third() + 12, C.Fifth() + 12})
      Tone(Out, At + 8 * Step, 4 * Step / Rate, Tonic + N, 0.05, Bell);
    Beat(Out, Step, Bar, Bar == 3 ? "X.......x...x.x." : "X...............", Timpani, 0.3, Noise);
  }
  Echo(Out, 3 * Step, 0.35, 0.25);
  return Out;
}

void Put16(std::string& S, uint16_t V) { S += {char(V & 0xFF), char(V >> 8)}; }
void Put32(std::string& S, uint32_t V) {
  Put16(S, uint16_t(V & 0xFFFF));
  Put16(S, uint16_t(V >> 16));
}

// Scales the mix to Peak of full scale and writes it as a RIFF/WAVE file.
bool WriteWav(const std::string& FileName, const TBuffer& Mix) {
  double Loudest = 1e-9;
  for (double V : Mix) Loudest = std::max(Loudest, std::abs(V));
  const double Gain = Peak * 32767 / Loudest;
  std::string Data;
  Data.reserve(Mix.size() * 2);
  for (double V : Mix) Put16(Data, uint16_t(int16_t(std::lround(V * Gain))));
  std::string File = "RIFF";
  Put32(File, uint32_t(4 + 8 + 16 + 8 + Data.size()));
  File += "WAVEfmt ";
  Put32(File, 16);
  Put16(File, 1);  // PCM
  Put16(File, 1);  // mono
  Put32(File, Rate);
  Put32(File, Rate * 2);
  Put16(File, 2);
  Put16(File, 16);
  File += "data";
  Put32(File, uint32_t(Data.size()));
  File += Data;
  std::ofstream Out(FileName, std::ios::binary);
  Out << File;
  return bool(Out);
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: kv_musicgen FOLDER\n");
    return 2;
  }
  const std::string Folder = Argv[1];
  std::error_code Ignored;
  std::filesystem::create_directories(Folder, Ignored);  // a failure shows when the first file is written
  const struct {
    const char* Name;
    TBuffer (*Make)();
  } Tracks[] = {
      {"01-river-lanterns.wav", RiverLanterns},
      {"02-oath-at-dawn.wav", OathAtDawn},
      {"03-reeds-and-iron.wav", ReedsAndIron},
      {"04-court-of-returning-light.wav", CourtOfReturningLight},
  };
  for (const auto& T : Tracks) {
    const std::string FileName = Folder + "/" + T.Name;
    if (!WriteWav(FileName, T.Make())) {
      std::fprintf(stderr, "kv_musicgen: cannot write %s\n", FileName.c_str());
      return 1;
    }
  }
  return 0;
}
