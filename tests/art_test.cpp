/*
 * Tests for the TArt canvas and its PNG and SDL ends. The drawing calls (Put, Fill, Line, Tri,
 * Oval, Dither, Paste) write ARGB words into Pixels and clip to the canvas; Get gives a pixel
 * without alpha and Raw the whole word. A Put that misses the canvas leaves Dirty false, while
 * Fill and Paste set it even when no pixel changes. LoadArtPNG and SaveArtPNG turn Pixels into
 * files and back, and refuse bad files with a message naming the path. Draw uploads a dirty canvas
 * into Texture and clears Dirty.
 */
#include "kv_art.h"
#include "fixture.h"
#include "kv_files.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

namespace {

using TPixels = std::set<std::pair<int, int>>;

// The pixels that are not transparent black.
TPixels Drawn(const TArt& A) {
  TPixels Out;
  for (int Y = 0; Y < A.H; ++Y)
    for (int X = 0; X < A.W; ++X)
      if (A.Raw(X, Y) != 0) Out.insert({X, Y});
  return Out;
}

}  // namespace

TEST(Canvas, PutAndGetStayInside) {
  TArt A(4, 3);
  EXPECT_TRUE(A.Dirty);
  A.Dirty = false;
  // On a 4 x 3 canvas, x 4, x -1 and y 3 each fall outside, so nothing is drawn and Dirty stays
  // false.
  A.Put(4, 0, ARed);
  A.Put(-1, 0, ARed);
  A.Put(0, 3, ARed);
  EXPECT_FALSE(A.Dirty);
  EXPECT_EQ(Drawn(A), TPixels{});
  A.Put(1, 2, AGold);
  EXPECT_TRUE(A.Dirty);
  EXPECT_EQ(A.Get(1, 2), 0xF0D850u);
  EXPECT_EQ(A.Raw(1, 2), 0xFFF0D850u);
  EXPECT_EQ(A.Get(-1, 0), 0u);
  EXPECT_EQ(A.Get(0, 3), 0u);
  A.Dirty = false;
  // The arguments are x, y, width and height; a zero width draws nothing but still sets Dirty.
  A.Fill(0, 0, 0, 5, ARed);
  EXPECT_TRUE(A.Dirty);
  // Columns -2..1 clip to 0..1 and rows 1..9 clip to 1..2 on a height of 3, leaving four pixels.
  A.Fill(-2, 1, 4, 9, ARed);
  EXPECT_EQ(Drawn(A), (TPixels{{0, 1}, {1, 1}, {0, 2}, {1, 2}}));
}

TEST(Canvas, LineWalksEveryOctant) {
  TArt A(8, 8);
  A.Line(0, 0, 3, 1, ARed);
  EXPECT_EQ(Drawn(A), (TPixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
  TArt B(8, 8);
  B.Line(3, 1, 0, 0, ARed);
  // Drawing the same line in reverse gives the same pixels, so the result does not depend on
  // direction.
  EXPECT_EQ(Drawn(B), (TPixels{{3, 1}, {2, 1}, {1, 0}, {0, 0}}));
  TArt C(8, 8);
  C.Line(1, 6, 2, 2, ARed);
  // A steep line steps once per row and moves one column, here between rows 5 and 4.
  EXPECT_EQ(Drawn(C), (TPixels{{1, 6}, {1, 5}, {2, 4}, {2, 3}, {2, 2}}));
  TArt D(8, 8);
  D.Line(5, 5, 5, 5, ARed);
  // A zero-length line still plots its single point.
  EXPECT_EQ(Drawn(D), (TPixels{{5, 5}}));
}

TEST(Canvas, TriangleIncludesItsEdgesInEitherWinding) {
  TPixels Expected;
  // The expected set is every point with X + Y <= 4, 15 in all, hypotenuse points such as (2, 2)
  // included.
  for (int Y = 0; Y <= 4; ++Y)
    for (int X = 0; X + Y <= 4; ++X) Expected.insert({X, Y});
  TArt A(8, 8), B(8, 8), C(8, 8);
  A.Tri(0, 0, 4, 0, 0, 4, ARed);
  B.Tri(0, 0, 0, 4, 4, 0, ARed);
  EXPECT_EQ(Drawn(A).size(), 15u);
  EXPECT_EQ(Drawn(A), Expected);
  EXPECT_EQ(Drawn(B), Expected);
  C.Tri(0, 0, 2, 2, 4, 4, ARed);  // degenerate: its line
  EXPECT_EQ(Drawn(C), (TPixels{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
}

TEST(Canvas, OvalFollowsTheEllipseInequality) {
  TArt A(12, 12);
  A.Oval(5, 5, 2, 1, ARed);
  // Radii 2 and 1 about (5, 5): (4, 4) gives 1/4 + 1/1 > 1 and is left out, so only the centre
  // column reaches rows 4 and 6.
  EXPECT_EQ(Drawn(A), (TPixels{{5, 4}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {5, 6}}));
  TArt B(12, 12);
  B.Oval(3, 3, 0, 2, ARed);
  // A zero x radius draws a vertical run of 2 * 2 + 1 pixels.
  EXPECT_EQ(Drawn(B), (TPixels{{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}));
  TArt C(12, 12);
  // A negative radius on either axis draws nothing.
  C.Oval(3, 3, -1, 2, ARed);
  C.Oval(3, 3, 2, -1, ARed);
  EXPECT_EQ(Drawn(C), TPixels{});
}

TEST(Canvas, DitherUsesCanvasCoordinates) {
  TArt A(4, 4);
  A.Dither(0, 0, 2, 2, ARed, AGold, 2);
  // With period 2, cells whose x + y is divisible by 2 take the second colour: (0, 0) and (1, 1)
  // gold, the others red.
  EXPECT_EQ(A.Get(0, 0), AGold);
  EXPECT_EQ(A.Get(1, 1), AGold);
  EXPECT_EQ(A.Get(1, 0), ARed);
  EXPECT_EQ(A.Get(0, 1), ARed);
  A.Dither(1, 2, 3, 1, ARed, ASky, 3);  // (x + y) mod 3 over the canvas, not the rectangle
  EXPECT_EQ(A.Get(1, 2), ASky);
  EXPECT_EQ(A.Get(2, 2), ARed);
  EXPECT_EQ(A.Get(3, 2), ARed);
}

TEST(Canvas, FarAwayCoordinatesAreClippedQuickly) {
  // INT32 limits held in int64 check that clipping against far-off coordinates still gives the
  // right pixels on the 8 x 8 canvas.
  const int64_t Far = INT32_MAX, Near = INT32_MIN;
  TArt A(8, 8);
  A.Line(Near, 5, Far, 5, ARed);
  for (int X = 0; X < 8; ++X) EXPECT_EQ(A.Get(X, 5), ARed) << X;
  A.Line(Near, Near, Far, Far, AGold);
  A.Tri(Near, 0, Far, 0, 0, Far, ASky);
  EXPECT_EQ(A.Get(7, 7), ASky);
  A.Oval(4, 4, Far, Far, AJade);
  EXPECT_EQ(A.Get(0, 0), AJade);
  A.Fill(Near, Near, Far, Far, ARed);
  A.Dither(Near, Near, Far, Far, ARed, AGold, 2);
  A.Line(Far, Far, Far - 3, Far, ARed);
  // Pasting the canvas onto itself with a huge destination, smoothed, must also finish without
  // writing outside.
  A.Paste(&A, {0, 0, 8, 8}, {Near, Near, Far, Far}, 255, PSmooth);
  A.Put(Far, Near, ARed);
  EXPECT_EQ(A.Get(Far, Near), 0u);
}

TEST(Paste, ScalesToTheNearestPixel) {
  TArt S(2, 2), D(4, 4);
  S.Put(0, 0, ARed);
  S.Put(1, 0, AGold);
  S.Put(0, 1, ASky);
  S.Put(1, 1, AJade);
  // Doubling 2 x 2 to 4 x 4 makes each source pixel a 2 x 2 block.
  D.Paste(&S, {0, 0, 2, 2}, {0, 0, 4, 4});
  const uint32_t Expected[4][4] = {{ARed, ARed, AGold, AGold}, {ARed, ARed, AGold, AGold},
                                   {ASky, ASky, AJade, AJade}, {ASky, ASky, AJade, AJade}};
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) EXPECT_EQ(D.Get(X, Y), Expected[Y][X]) << X << "," << Y;
  TArt E(4, 4);  // a region reaching past the source is skipped there
  // The region's column 1 becomes destination columns 0..1; column 2 does not exist, so columns
  // 2..3 stay untouched.
  E.Paste(&S, {1, 0, 2, 2}, {0, 0, 4, 4});
  EXPECT_EQ(E.Get(0, 0), AGold);
  EXPECT_EQ(E.Raw(3, 0), 0u);
}

TEST(Paste, BlendsByAlphaAndOpacity) {
  TArt S(1, 1), D(1, 1);
  S.Put(0, 0, 0xFF0000);
  D.Put(0, 0, 0x0000FF);
  D.Paste(&S, {0, 0, 1, 1}, {0, 0, 1, 1}, 128);
  EXPECT_EQ(D.Raw(0, 0), 0xFF80007Fu);  // 255 * 128 / 255 = 128 of red, 127 of blue
  // An opacity above 255 gives the same result as full opacity.
  D.Paste(&S, {0, 0, 1, 1}, {0, 0, 1, 1}, 300);
  EXPECT_EQ(D.Raw(0, 0), 0xFFFF0000u);
  S.Pixels[0] = 0x00FFFFFF;  // transparent source
  // An alpha of 0 in the source leaves the target as it was.
  D.Paste(&S, {0, 0, 1, 1}, {0, 0, 1, 1});
  EXPECT_EQ(D.Raw(0, 0), 0xFFFF0000u);
  S.Pixels[0] = 0x8000FF00;  // a half-transparent source over an empty target
  TArt E(1, 1);
  E.Paste(&S, {0, 0, 1, 1}, {0, 0, 1, 1});
  // Green 255 at alpha 128 gives 128 over an empty target, and the result is fully opaque.
  EXPECT_EQ(E.Raw(0, 0), 0xFF008000u);
  D.Dirty = false;
  // Opacity 0 changes no pixel but still marks the canvas dirty.
  D.Paste(&S, {0, 0, 1, 1}, {0, 0, 1, 1}, 0);
  EXPECT_TRUE(D.Dirty);
  EXPECT_EQ(D.Raw(0, 0), 0xFFFF0000u);
}

TEST(Paste, SmoothAveragesFourSamplesAndGreyMutes) {
  TArt S(2, 2), D(1, 1);
  // Black, blue, green and red average to 255 / 4 = 63 (0x3F) in each channel.
  S.Pixels = {0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
  D.Paste(&S, {0, 0, 2, 2}, {0, 0, 1, 1}, 255, PSmooth);
  EXPECT_EQ(D.Raw(0, 0), 0xFF3F3F3Fu);
  TArt G(1, 1);
  TArt One(1, 1);
  One.Put(0, 0, 0xC86432);  // r 200, g 100, b 50: L = (6000 + 5900 + 550) / 100 = 124
  G.Paste(&One, {0, 0, 1, 1}, {0, 0, 1, 1}, 255, PGrey);
  // Grey mixes each channel with three parts of L = 124: (200 + 372) / 4 = 143, (100 + 372) / 4 =
  // 118, (50 + 372) / 4 = 105.
  EXPECT_EQ(G.Raw(0, 0), 0xFF000000u | (572 / 4) << 16 | (472 / 4) << 8 | 422 / 4);
}

TEST(Paste, SmoothSamplesStayInsideANarrowSource) {
  TArt S(3, 4);
  S.Fill(0, 0, 3, 4, ARed);
  TArt D(8, 8);
  // The region is wider and taller than the sheet, as a narrow landscape cut for a portrait.
  D.Paste(&S, {1, 0, 9, 6}, {0, 0, 8, 8}, 255, PSmooth);
  EXPECT_EQ(D.Get(0, 0), ARed);
  // Only columns 1 and 2 of the sheet exist; near (7, 7) the source row falls below the sheet's
  // four rows, so that pixel stays empty.
  EXPECT_EQ(D.Raw(7, 7), 0u);
}

TEST(Polygon, EvenOddWithLeftEdgesInside) {
  // The left edge x = 0 counts as inside; the right edge x = 4 and the bottom edge y = 4 do not.
  // An empty polygon contains nothing.
  const std::vector<int64_t> X = {0, 4, 4, 0}, Y = {0, 0, 4, 4};
  EXPECT_TRUE(WithinPolygon(0, 2, X, Y));
  EXPECT_FALSE(WithinPolygon(4, 2, X, Y));
  EXPECT_TRUE(WithinPolygon(2, 2, X, Y));
  EXPECT_FALSE(WithinPolygon(5, 2, X, Y));
  EXPECT_FALSE(WithinPolygon(2, 4, X, Y));
  EXPECT_FALSE(WithinPolygon(0, 0, {}, {}));
}

// ---- PNG files ---------------------------------------------------------

namespace {

// Writes an image with libpng's full interface, so that any depth and colour type can be made.
void WritePng(const std::string& Name, int W, int H, int Depth, int Type, const std::vector<uint8_t>& Bytes,
              const std::vector<png_color>& Palette = {}) {
  FILE* F = fopen(Name.c_str(), "wb");
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = png_create_info_struct(Png);
  png_init_io(Png, F);
  png_set_IHDR(Png, Info, W, H, Depth, Type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!Palette.empty()) png_set_PLTE(Png, Info, Palette.data(), int(Palette.size()));
  png_write_info(Png, Info);
  // The row length is the total byte count divided by H, so Bytes must hold exactly H rows of
  // equal length.
  const size_t RowBytes = Bytes.size() / size_t(H);
  for (int Y = 0; Y < H; ++Y) png_write_row(Png, Bytes.data() + size_t(Y) * RowBytes);
  png_write_end(Png, nullptr);
  png_destroy_write_struct(&Png, &Info);
  fclose(F);
}

// The signature and a header chunk announcing W x H; nothing after it.
void WriteHeaderOnly(const std::string& Name, uint32_t W, uint32_t H) {
  // The 8-byte signature, IHDR's length 13, width and height big-endian, depth 8, colour type 6
  // (RGBA), three zero method bytes, then four zero bytes in the checksum's place.
  const unsigned char Head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                uint8_t(W >> 24), uint8_t(W >> 16), uint8_t(W >> 8), uint8_t(W),
                                uint8_t(H >> 24), uint8_t(H >> 16), uint8_t(H >> 8), uint8_t(H),
                                8, 6, 0, 0, 0, 0, 0, 0, 0};
  std::ofstream(Name, std::ios::binary).write(reinterpret_cast<const char*>(Head), sizeof Head);
}

std::string LoadError(const std::string& Name) {
  // Returns the runtime_error's message, or an empty string when LoadArtPNG returns without
  // throwing.
  try {
    LoadArtPNG(Name);
  } catch (const std::runtime_error& E) {
    return E.what();
  }
  return "";
}

}  // namespace

TEST(Png, RoundTripsEveryPixelWithAlpha) {
  std::string Name = FreshFolder("png-roundtrip") + "/a.png";
  TArt A(3, 2);
  // Alphas of 0x80, 0, 1 and 0xFE are included to show that colours come back unchanged whatever
  // their alpha.
  A.Pixels = {0xFF102030, 0x80405060, 0x00000000, 0xFFFFFFFF, 0x01020304, 0xFEDCBA98};
  SaveArtPNG(A, Name);
  auto B = LoadArtPNG(Name);
  ASSERT_TRUE(B);
  EXPECT_EQ(B->W, 3);
  EXPECT_EQ(B->H, 2);
  EXPECT_EQ(B->Pixels, A.Pixels);
}

TEST(Png, ReadsEveryColourTypeTakingTheHighByte) {
  std::string Folder = FreshFolder("png-types");
  // Each 16-bit channel keeps its high byte: 0x12, 0x34, 0x56.
  WritePng(Folder + "/rgb16.png", 1, 1, 16, PNG_COLOR_TYPE_RGB, {0x12, 0xAB, 0x34, 0xCD, 0x56, 0xEF});
  // Grey 0x77 fills all three colour channels and alpha is 0x99.
  WritePng(Folder + "/ga16.png", 1, 1, 16, PNG_COLOR_TYPE_GRAY_ALPHA, {0x77, 0x01, 0x99, 0xFF});
  // 0x1B holds the 2-bit levels 00 01 10 11; each level is scaled by 0x55.
  WritePng(Folder + "/gray2.png", 4, 1, 2, PNG_COLOR_TYPE_GRAY, {0x1B});  // levels 0, 1, 2, 3
  // The palette indices 1 then 0 give the second colour first.
  WritePng(Folder + "/palette.png", 2, 1, 8, PNG_COLOR_TYPE_PALETTE, {1, 0}, {{10, 20, 30}, {200, 100, 50}});
  EXPECT_EQ(LoadArtPNG(Folder + "/rgb16.png")->Pixels, std::vector<uint32_t>{0xFF123456});
  EXPECT_EQ(LoadArtPNG(Folder + "/ga16.png")->Pixels, std::vector<uint32_t>{0x99777777});
  EXPECT_EQ(LoadArtPNG(Folder + "/gray2.png")->Pixels,
            (std::vector<uint32_t>{0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}));
  EXPECT_EQ(LoadArtPNG(Folder + "/palette.png")->Pixels, (std::vector<uint32_t>{0xFFC86432, 0xFF0A141E}));
}

TEST(Png, BadFilesRaiseNamingTheFile) {
  std::string Folder = FreshFolder("png-bad");
  // A missing file returns null instead of throwing.
  EXPECT_EQ(LoadArtPNG(Folder + "/missing.png"), nullptr);

  // A zero width is refused as empty before any pixel data is read.
  WriteHeaderOnly(Folder + "/empty.png", 0, 5);
  EXPECT_EQ(LoadError(Folder + "/empty.png"), "Empty artwork: " + Folder + "/empty.png");
  WriteHeaderOnly(Folder + "/huge.png", 20000, 20000);
  EXPECT_EQ(LoadError(Folder + "/huge.png"), "Artwork is too large: " + Folder + "/huge.png (20000 x 20000)");
  // Small on disk, but a sheet twice the screen's size in each direction is already more than is drawn.
  WriteHeaderOnly(Folder + "/wide.png", 4097, 8);
  EXPECT_EQ(LoadError(Folder + "/wide.png"), "Artwork is too large: " + Folder + "/wide.png (4097 x 8)");
  // Both 4097 x 8 and 4096 x 4096 are refused, with the size shown.
  WriteHeaderOnly(Folder + "/square.png", 4096, 4096);
  EXPECT_EQ(LoadError(Folder + "/square.png"), "Artwork is too large: " + Folder + "/square.png (4096 x 4096)");

  std::ofstream(Folder + "/text.png") << "not a picture at all, only words";
  EXPECT_EQ(LoadError(Folder + "/text.png"), "Artwork is not a PNG image: " + Folder + "/text.png");
  // A file holding only the first four signature bytes counts as not a PNG.
  std::ofstream(Folder + "/tiny.png") << "\x89PNG";
  EXPECT_EQ(LoadError(Folder + "/tiny.png"), "Artwork is not a PNG image: " + Folder + "/tiny.png");

  TArt A(40, 40);
  A.Dither(0, 0, 40, 40, ARed, ASky, 3);
  SaveArtPNG(A, Folder + "/whole.png");
  std::string Bytes = ReadTextFile(Folder + "/whole.png");
  std::ofstream(Folder + "/cut.png", std::ios::binary) << Bytes.substr(0, Bytes.size() / 2);
  // Half a valid file is damaged; libpng's reason follows in parentheses.
  EXPECT_EQ(LoadError(Folder + "/cut.png").rfind("Damaged artwork: " + Folder + "/cut.png (", 0), 0u);
  WriteHeaderOnly(Folder + "/headonly.png", 4, 4);
  EXPECT_EQ(LoadError(Folder + "/headonly.png").rfind("Damaged artwork: ", 0), 0u);

  // A 1 x 1 image whose next chunk, a text, claims 2 GB: refused by its length, before any allocation.
  SaveArtPNG(TArt(1, 1), Folder + "/one.png");
  // 33 bytes are the signature and the whole IHDR chunk; then length 0x7FFFFFFF, type tEXt and
  // three bytes, 44 in all.
  const std::string Lying = ReadTextFile(Folder + "/one.png").substr(0, 33) + "\x7F\xFF\xFF\xFFtEXtabc";
  std::ofstream(Folder + "/lying.png", std::ios::binary) << Lying;
  ASSERT_EQ(Lying.size(), 44u);
  EXPECT_EQ(LoadError(Folder + "/lying.png"), "Damaged artwork: " + Folder + "/lying.png (Read Error; tEXt: chunk data is too large)");

  // More file than a 1 x 1 image could fill: what follows the pixels is never inflated.
  std::ofstream(Folder + "/padded.png", std::ios::binary) << ReadTextFile(Folder + "/one.png") + std::string(2 << 20, 'z');
  EXPECT_EQ(LoadError(Folder + "/padded.png"), "Artwork is larger than a 1 x 1 image can be: " + Folder + "/padded.png");

  fs::create_directory(Folder + "/folder.png");
  EXPECT_EQ(LoadError(Folder + "/folder.png"), "Artwork is not a file: " + Folder + "/folder.png");
  std::ofstream(Folder + "/vast.png") << "\x89PNG";
  // A sparse 65 MB file is refused by its size with "over 64 MB".
  fs::resize_file(Folder + "/vast.png", uintmax_t(65) << 20);  // sparse: no disk is used
  EXPECT_EQ(LoadError(Folder + "/vast.png"), "Artwork is too large: " + Folder + "/vast.png (over 64 MB)");
}

// ---- The texture, through SDL's software renderer ------------------------

TEST(Texture, UploadsArgbAndBlendsByAlpha) {
  // The dummy driver needs no window; the software renderer draws into a 4 x 2 ARGB surface the
  // test reads back.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Surface* Screen = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* R = SDL_CreateSoftwareRenderer(Screen);
  ASSERT_TRUE(R) << SDL_GetError();
  {
    TArt A(2, 1);
    A.Pixels = {0xFFC83214, 0x800000FF};
    SDL_SetRenderDrawColor(R, 0, 255, 0, 255);
    SDL_RenderClear(R);
    // Drawing uploads the dirty canvas into Texture and clears Dirty.
    A.Draw(R, 0, 0, 4, 2);  // stretched 2 x
    EXPECT_FALSE(A.Dirty);
    Uint32 Format;
    SDL_QueryTexture(A.Texture, &Format, nullptr, nullptr, nullptr);
    EXPECT_EQ(Format, Uint32(SDL_PIXELFORMAT_ARGB8888));
    // The pitch is in bytes, so a 32-bit row holds pitch / 4 pixels.
    auto Pixel = [&](int X, int Y) { return static_cast<Uint32*>(Screen->pixels)[Y * Screen->pitch / 4 + X]; };
    EXPECT_EQ(Pixel(0, 0) & 0xFFFFFF, 0xC83214u);
    EXPECT_EQ(Pixel(1, 1) & 0xFFFFFF, 0xC83214u);
    // Half blue over green: each channel within one of the exact mix.
    Uint32 Mixed = Pixel(3, 1);
    // Alpha 0x80 of blue over green leaves about 127 green and 128 blue.
    EXPECT_NEAR(int(Mixed >> 8 & 0xFF), 127, 1);
    EXPECT_NEAR(int(Mixed & 0xFF), 128, 1);
    EXPECT_EQ(Mixed >> 16 & 0xFF, 0u);

    A.Put(1, 0, 0x0A0B0C);  // a changed canvas is uploaded again on its next draw
    EXPECT_TRUE(A.Dirty);
    A.Draw(R, 0, 0, 4, 2);
    EXPECT_EQ(Pixel(3, 0) & 0xFFFFFF, 0x0A0B0Cu);
  }
  SDL_DestroyRenderer(R);
  SDL_FreeSurface(Screen);
  SDL_Quit();
}

TEST(Texture, ACreationFailureKeepsThePixelsAndTheNextDrawTriesAgain) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Surface* Screen = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* R = SDL_CreateSoftwareRenderer(Screen);
  ASSERT_TRUE(R) << SDL_GetError();
  {
    TArt A(2, 1);
    A.Pixels = {0xFFC83214, 0xFF0A0B0C};
    // No renderer to create the texture with: the renderer's own complaint is the error.
    SDL_ClearError();
    std::string Message;
    try {
      // Without a renderer the texture cannot be made, so Draw throws with SDL's own error text
      // and leaves Texture null, Dirty set and Pixels unchanged.
      A.Draw(nullptr, 0, 0, 2, 1);
    } catch (const std::runtime_error& E) {
      Message = E.what();
    }
    EXPECT_FALSE(Message.empty());
    EXPECT_EQ(Message, SDL_GetError());
    EXPECT_EQ(A.Texture, nullptr);
    EXPECT_TRUE(A.Dirty);
    EXPECT_EQ(A.Pixels, (std::vector<uint32_t>{0xFFC83214, 0xFF0A0B0C}));

    // The next draw on a real renderer creates the texture and shows both pixels.
    A.Draw(R, 0, 0, 2, 1);
    EXPECT_NE(A.Texture, nullptr);
    EXPECT_FALSE(A.Dirty);
    const Uint32* Shown = static_cast<const Uint32*>(Screen->pixels);
    EXPECT_EQ(Shown[0] & 0xFFFFFF, 0xC83214u);
    EXPECT_EQ(Shown[1] & 0xFFFFFF, 0x0A0B0Cu);
  }
  SDL_DestroyRenderer(R);
  SDL_FreeSurface(Screen);
  SDL_Quit();
}
