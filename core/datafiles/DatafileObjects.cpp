#include "core/datafiles/DatafileObjects.h"

#include <cstdint>

#include <allegro.h>

#include "core/pictures/ByteReader.h"
#include "core/pictures/PictureReader.h"

// Every layout below is Allegro 4.4's, as its datafile readers take it; all
// numbers in an object are big-endian except the pixels and counts of a
// sprite's run-length data and a sample's 16-bit values, which are
// little-endian. The readers take every count and size as it stands:
// making a bitmap of the size a header gives, allocating what a count
// claims, reading on past the object's bytes (Allegro then hands them the
// end-of-file value, so pixels come out unset or 0xFF) and, worst, handing
// data on to drawing and playing code that walks it without bounds.

namespace {

using ObjectCheck = bool (*)(ByteReader& in, std::string& reason);

int Signed16(std::uint16_t value) {
   return value < 0x8000 ? value : static_cast<int>(value) - 0x10000;
}

std::int64_t Signed32(std::uint32_t value) {
   return value < 0x80000000u ? value : static_cast<std::int64_t>(value) - (std::int64_t{1} << 32);
}

// Whether count bytes remain, after the check of their number against the
// end: a size the object claims is never allocated here.
bool Present(const ByteReader& in, std::uint64_t count, const std::string& what, std::string& reason) {
   if (count > in.Remaining()) {
      reason = what + " take " + std::to_string(count) + " bytes and only " +
               std::to_string(in.Remaining()) + " are there";
      return false;
   }
   return true;
}

// ---- Bitmaps ('BMP ', and compiled sprites 'CMP ' and 'XCMP', stored the same)
//
//   depth  BE16 signed: 8, 15, 16, 24, 32, or -32 for 32 bits with alpha
//   width  BE16 unsigned
//   height BE16 unsigned
//   pixels width x height, row by row from the top: 8 bits one index byte;
//          15 and 16 bits a little-endian 5-6-5 word (15-bit ones too,
//          converted on loading); 24 and 32 bits red, green, blue;
//          -32 red, green, blue, alpha.
// Any other depth makes the reader return nothing, and load_datafile then
// frees its object list twice; depth 0 makes an 8-bit bitmap whose pixels
// are never written. Allegro makes the bitmap before reading a pixel,
// sizing it in an int (32768 x 32768 at 32 bits wraps to nothing), and
// converts it to the program's depth, 4 bytes a pixel at most, whatever
// depth it was stored at. Bytes past the pixels are skipped.

struct PixelForm {
   int depth;  // as stored
   unsigned bytes;  // a pixel's bytes as stored
};

const PixelForm kBitmapForms[] = {{8, 1}, {15, 2}, {16, 2}, {24, 3}, {32, 3}, {-32, 4}};

const PixelForm* BitmapForm(int depth) {
   for (const PixelForm& form : kBitmapForms) {
      if (form.depth == depth) {
         return &form;
      }
   }
   return nullptr;
}

bool CheckBitmap(ByteReader& in, std::string& reason) {
   const int depth = Signed16(in.Be16());
   const std::int64_t w = in.Be16();
   const std::int64_t h = in.Be16();
   if (in.Failed()) {
      reason = "the bitmap ends inside its header";
      return false;
   }
   const PixelForm* form = BitmapForm(depth);
   if (form == nullptr) {
      reason = "the bitmap's depth " + std::to_string(depth) + " is not one Allegro reads";
      return false;
   }
   if (!CheckPictureSize(w, h, PictureLimits(), reason)) {
      return false;
   }
   return Present(in, static_cast<std::uint64_t>(w * h) * form->bytes, "the bitmap's pixels", reason);
}

// ---- Run-length sprites ('RLE ')
//
//   depth  BE16 signed: 8, 15, 16, 24, 32, or -32 for 32 bits with alpha
//   width  BE16 unsigned
//   height BE16 unsigned
//   size   BE32: the run-length data's bytes in memory
//   data   height rows, each a list of counts ended by an end-of-row mark:
//          a positive count is followed by that many solid pixels, a
//          negative one skips that many see-through pixels.
//            8 bits: counts signed bytes, end mark 0, pixels one byte; the
//              data is read as the size's bytes, unconverted.
//            15, 16: counts little-endian signed 16-bit words, end mark
//              0xF81F, pixels 5-6-5 words (made 5-5-5, end mark 0x7C1F,
//              for 15 bits).
//            24, 32: counts little-endian signed 32-bit words, end mark
//              0x00FF00FF, pixels red, green, blue (and alpha at -32),
//              each made one 32-bit word in memory.
// Above 8 bits the reader allocates the size the header gives and writes
// the rows it reads into it, as many as the height says and each up to its
// end mark, with no look at either: a size short of the rows is a heap
// overflow on loading, a size past them memory left unset. Drawing trusts
// the rows: a row whose runs pass the width writes past the target's row, a
// row without its end mark runs into the next, and one short of the width
// lets a clipped draw, skipping the left part, read past the end mark.
// The run-length writer (get_rle_sprite) fills every row to its width, so
// each row here must cover exactly the width.

struct RleForm {
   int depth;
   unsigned count_bytes;  // a count's bytes, as stored
   unsigned pixel_bytes;  // a pixel's bytes, as stored
   unsigned memory_bytes;  // a count's or pixel's bytes in memory
   std::uint32_t end_mark;  // as stored
};

const RleForm kRleForms[] = {
   {8, 1, 1, 1, 0},
   {15, 2, 2, 2, 0xF81F},
   {16, 2, 2, 2, 0xF81F},
   {24, 4, 3, 4, 0x00FF00FF},
   {32, 4, 3, 4, 0x00FF00FF},
   {-32, 4, 4, 4, 0x00FF00FF},
};

// A 15-bit sprite's end mark in memory: a run of that many pixels would be
// read by the drawing code as the end of its row, and the rest of the row
// as counts.
constexpr std::uint32_t kRle15EndMark = 0x7C1F;

const RleForm* RleSpriteForm(int depth) {
   for (const RleForm& form : kRleForms) {
      if (form.depth == depth) {
         return &form;
      }
   }
   return nullptr;
}

std::int64_t SignedCount(std::uint32_t raw, unsigned bytes) {
   switch (bytes) {
      case 1:
         return raw < 0x80 ? raw : static_cast<std::int64_t>(raw) - 0x100;
      case 2:
         return Signed16(static_cast<std::uint16_t>(raw));
      default:
         return Signed32(raw);
   }
}

std::uint32_t RawCount(ByteReader& in, unsigned bytes) {
   switch (bytes) {
      case 1:
         return in.U8();
      case 2:
         return in.Le16();
      default:
         return in.Le32();
   }
}

// Walks the rows of a sprite w x h; memory_bytes is what Allegro holds of
// them.
bool CheckRleRows(ByteReader& in, const RleForm& form, std::int64_t w, std::int64_t h, std::uint64_t& memory_bytes,
                  std::string& reason) {
   memory_bytes = 0;
   for (std::int64_t y = 0; y < h; ++y) {
      const std::string row = "row " + std::to_string(y) + " of the sprite";
      std::int64_t x = 0;
      for (;;) {
         const std::uint32_t raw = RawCount(in, form.count_bytes);
         if (in.Failed()) {
            reason = row + " ends before its end-of-row mark";
            return false;
         }
         memory_bytes += form.memory_bytes;
         if (raw == form.end_mark) {
            break;
         }
         if (form.depth == 15 && raw == kRle15EndMark) {
            reason = row + " holds a run of " + std::to_string(raw) + " pixels, which Allegro takes for its end";
            return false;
         }
         const std::int64_t count = SignedCount(raw, form.count_bytes);
         const std::int64_t pixels = count < 0 ? -count : count;
         if (pixels > w - x) {
            reason = row + " runs past its width of " + std::to_string(w);
            return false;
         }
         x += pixels;
         if (count > 0) {
            if (!in.Skip(static_cast<std::uint64_t>(count) * form.pixel_bytes)) {
               reason = row + " ends inside a run of pixels";
               return false;
            }
            memory_bytes += static_cast<std::uint64_t>(count) * form.memory_bytes;
         }
      }
      if (x != w) {
         reason = row + " covers " + std::to_string(x) + " of its " + std::to_string(w) + " pixels";
         return false;
      }
   }
   return true;
}

bool CheckRleSprite(ByteReader& in, std::string& reason) {
   const int depth = Signed16(in.Be16());
   const std::int64_t w = in.Be16();
   const std::int64_t h = in.Be16();
   const std::uint32_t size = in.Be32();
   if (in.Failed()) {
      reason = "the sprite ends inside its header";
      return false;
   }
   const RleForm* form = RleSpriteForm(depth);
   if (form == nullptr) {
      reason = "the sprite's depth " + std::to_string(depth) + " is not one Allegro reads";
      return false;
   }
   if (!CheckPictureSize(w, h, PictureLimits(), reason)) {
      return false;
   }
   std::uint64_t memory_bytes = 0;
   if (form->depth == 8) {
      // Read as a block of the size's bytes: the rows must lie within it,
      // and anything after them is kept as it is.
      if (!Present(in, size, "the sprite's data", reason)) {
         return false;
      }
      ByteReader data(in.Take(size), size);
      return CheckRleRows(data, *form, w, h, memory_bytes, reason);
   }
   if (!CheckRleRows(in, *form, w, h, memory_bytes, reason)) {
      return false;
   }
   if (memory_bytes != size) {
      reason = "the sprite's rows take " + std::to_string(memory_bytes) + " bytes in memory and its size says " +
               std::to_string(size);
      return false;
   }
   return true;
}

// ---- Fonts ('FONT')
//
//   kind   BE16 signed:
//     0    the current form:
//            ranges BE16, read as signed: 1 to 32767
//            each range:
//              glyphs  one byte: 1 (or 255) one-colour; 0 or 8 colour at
//                      8 bits, 15, 16, 24 or 32 colour at that depth;
//                      any other kind only in a range of no glyph
//              first   BE32: the first character
//              last    BE32: the last character (first - 1 for none)
//              last - first + 1 glyphs:
//                width BE16, height BE16
//                one-colour: height rows of (width + 7) / 8 bytes
//                colour: width x height pixels, as a bitmap's at the depth
//   > 0    an old fixed font: characters 32 to 255, each 8 pixels wide and
//          kind rows high, a byte a row
//   < 0    an old proportional font: characters 32 to 255, each width
//          BE16, height BE16 and width x height 8-bit pixels
// Allegro allocates a range's glyph list from its characters and a glyph
// from its size before reading anything of it. A font of no range, or a
// range count the reader takes as negative, loads without glyph data and
// crashes the first call that looks at it; ranges of both kinds make a
// font whose drawing code takes the glyphs of one kind for the other (the
// last range decides). One-colour glyph sides are kept in shorts: a side
// past 32767 turns negative, and the drawing code then writes out of
// place; a one-colour glyph with rows but no width crashes it too.

constexpr int kOldFontFirst = 32;
constexpr int kOldFontGlyphs = 224;  // characters 32 to 255
constexpr std::int64_t kLastCharacter = 0x10FFFF;
// One glyph for every character at most: a glyph takes 4 bytes of the
// object and Allegro a few hundred bytes of memory (a bitmap each).
constexpr std::int64_t kMostGlyphs = kLastCharacter + 1;
constexpr std::int64_t kLongestMonoSide = 32767;

struct GlyphKind {
   int code;
   bool mono;
   unsigned pixel_bytes;  // colour glyphs only
};

const GlyphKind kGlyphKinds[] = {
   {1, true, 0}, {255, true, 0}, {0, false, 1}, {8, false, 1},
   {15, false, 2}, {16, false, 2}, {24, false, 3}, {32, false, 3},
};

const GlyphKind* FindGlyphKind(int code) {
   for (const GlyphKind& kind : kGlyphKinds) {
      if (kind.code == code) {
         return &kind;
      }
   }
   return nullptr;
}

std::string GlyphName(std::int64_t character) {
   return "the glyph of character " + std::to_string(character);
}

bool CheckMonoGlyph(ByteReader& in, std::int64_t character, std::string& reason) {
   const std::int64_t w = in.Be16();
   const std::int64_t h = in.Be16();
   if (in.Failed()) {
      reason = "the font ends inside " + GlyphName(character);
      return false;
   }
   if (w > kLongestMonoSide || h > kLongestMonoSide) {
      reason = GlyphName(character) + " is " + std::to_string(w) + " x " + std::to_string(h) +
               ", past the longest side of a one-colour glyph, " + std::to_string(kLongestMonoSide);
      return false;
   }
   if (w == 0 && h != 0) {
      reason = GlyphName(character) + " has rows but no width";
      return false;
   }
   const std::uint64_t bytes = static_cast<std::uint64_t>((w + 7) / 8 * h);
   return Present(in, bytes, GlyphName(character) + "'s rows", reason) && in.Skip(bytes);
}

// A glyph without pixels is a glyph that draws nothing: only a glyph with
// pixels is held to the picture cap.
bool CheckColourGlyph(ByteReader& in, std::int64_t character, unsigned pixel_bytes, std::string& reason) {
   const std::int64_t w = in.Be16();
   const std::int64_t h = in.Be16();
   if (in.Failed()) {
      reason = "the font ends inside " + GlyphName(character);
      return false;
   }
   if (w != 0 && h != 0 && !CheckPictureSize(w, h, PictureLimits(), reason)) {
      reason = GlyphName(character) + ": " + reason;
      return false;
   }
   const std::uint64_t bytes = static_cast<std::uint64_t>(w * h) * pixel_bytes;
   return Present(in, bytes, GlyphName(character) + "'s pixels", reason) && in.Skip(bytes);
}

bool CheckOldFixedFont(ByteReader& in, int height, std::string& reason) {
   return Present(in, static_cast<std::uint64_t>(kOldFontGlyphs) * static_cast<std::uint64_t>(height),
                  "the font's glyphs", reason);
}

bool CheckOldProportionalFont(ByteReader& in, std::string& reason) {
   for (int i = 0; i < kOldFontGlyphs; ++i) {
      if (!CheckColourGlyph(in, kOldFontFirst + i, 1, reason)) {
         return false;
      }
   }
   return true;
}

bool CheckFontRanges(ByteReader& in, std::string& reason) {
   const int ranges = Signed16(in.Be16());
   if (in.Failed()) {
      reason = "the font ends inside its header";
      return false;
   }
   if (ranges <= 0) {
      reason = "the font's count of ranges, " + std::to_string(ranges) + ", is not one Allegro reads";
      return false;
   }
   std::int64_t glyphs = 0;
   bool first_mono = false;
   for (int r = 0; r < ranges; ++r) {
      const std::string range = "range " + std::to_string(r) + " of the font";
      const int code = in.U8();
      const std::int64_t first = Signed32(in.Be32());
      const std::int64_t last = Signed32(in.Be32());
      if (in.Failed()) {
         reason = "the font ends inside the header of " + range;
         return false;
      }
      // An empty range (last one before first) loads and draws as no
      // glyph; dat writes one for a picture it finds no glyph in.
      if (first < 0 || last < first - 1 || last > kLastCharacter) {
         reason = range + " runs from character " + std::to_string(first) + " to " + std::to_string(last);
         return false;
      }
      // The kind is looked at only to read glyphs, so an empty range of any
      // kind loads: dat leaves the kind byte of its empty range unset (240
      // and 192 seen). Allegro takes every kind but 1 and 255 for colour.
      const GlyphKind* kind = FindGlyphKind(code);
      if (kind == nullptr && last >= first) {
         reason = range + " holds glyphs of kind " + std::to_string(code) + ", which Allegro does not read";
         return false;
      }
      const bool mono = kind != nullptr && kind->mono;
      if (r == 0) {
         first_mono = mono;
      } else if (mono != first_mono) {
         reason = "the font mixes one-colour and colour ranges";
         return false;
      }
      glyphs += last - first + 1;
      if (glyphs > kMostGlyphs) {
         reason = "the font holds more than " + std::to_string(kMostGlyphs) + " glyphs";
         return false;
      }
      for (std::int64_t character = first; character <= last; ++character) {
         const bool ok = kind->mono ? CheckMonoGlyph(in, character, reason)
                                    : CheckColourGlyph(in, character, kind->pixel_bytes, reason);
         if (!ok) {
            return false;
         }
      }
   }
   return true;
}

bool CheckFont(ByteReader& in, std::string& reason) {
   const int kind = Signed16(in.Be16());
   if (in.Failed()) {
      reason = "the font ends inside its header";
      return false;
   }
   if (kind > 0) {
      return CheckOldFixedFont(in, kind, reason);
   }
   if (kind < 0) {
      return CheckOldProportionalFont(in, reason);
   }
   return CheckFontRanges(in, reason);
}

// ---- Samples ('SAMP')
//
//   bits       BE16 signed: 8 or 16, negated for stereo
//   frequency  BE16 unsigned
//   length     BE32: frames
//   data       length x channels values: unsigned bytes at 8 bits,
//              little-endian unsigned words at 16
// Allegro reads any other bits as 16-bit values yet keeps the number in the
// sample, for the mixer to size them by; it allocates the length it is
// given before reading.

bool CheckSample(ByteReader& in, std::string& reason) {
   const int bits = Signed16(in.Be16());
   in.Be16();  // any frequency loads
   const std::uint64_t frames = in.Be32();
   if (in.Failed()) {
      reason = "the sample ends inside its header";
      return false;
   }
   const int magnitude = bits < 0 ? -bits : bits;
   if (magnitude != 8 && magnitude != 16) {
      reason = "the sample's " + std::to_string(bits) + " bits a value are not a size Allegro plays";
      return false;
   }
   const std::uint64_t channels = bits < 0 ? 2 : 1;
   return Present(in, frames * channels * static_cast<std::uint64_t>(magnitude / 8), "the sample's values", reason);
}

// ---- MIDI tunes ('MIDI')
//
//   division  BE16: ticks a beat (SMPTE timing when its top bit is set)
//   32 tracks, each:
//     length  BE32 signed
//     events  length bytes, as in a standard MIDI file's track
// The reader allocates each length as given, and a negative one makes it
// read the track's bytes as the next track's header. The player walks the
// events without bounds until the end-of-track event: a track without one,
// or whose event lengths pass its end, is read past; a division of 0 is a
// division by zero. Events are walked here as a standard MIDI file has
// them, and anything else is refused so that this walk and the player's
// cannot part.

constexpr int kMidiTracks = 32;
constexpr unsigned kEndOfTrack = 0x2F;

// A variable-length number: up to four bytes of seven bits, high first.
bool MidiNumber(ByteReader& in, std::uint32_t& value) {
   value = 0;
   for (int i = 0; i < 4; ++i) {
      const unsigned byte = in.U8();
      if (in.Failed()) {
         return false;
      }
      value = value << 7 | (byte & 0x7F);
      if ((byte & 0x80) == 0) {
         return true;
      }
   }
   return false;
}

// The data bytes a channel message takes: program change and channel
// pressure one, the others two.
int ChannelDataBytes(unsigned status) {
   const unsigned message = status & 0xF0;
   return message == 0xC0 || message == 0xD0 ? 1 : 2;
}

bool CheckMidiTrack(const unsigned char* data, std::size_t size, const std::string& track, std::string& reason) {
   ByteReader in(data, size);
   unsigned running = 0;
   while (in.Remaining() > 0) {
      std::uint32_t delta = 0;
      if (!MidiNumber(in, delta)) {
         reason = track + " ends inside an event's time or holds a time longer than four bytes";
         return false;
      }
      unsigned status = in.U8();
      if (in.Failed()) {
         reason = track + " ends inside an event";
         return false;
      }
      if (status < 0x80) {
         if (running == 0) {
            reason = track + " holds a data byte before any status";
            return false;
         }
         // Running status: the byte is the message's first data byte.
         in.Seek(in.Position() - 1);
         status = running;
      }
      if (status < 0xF0) {
         running = status;
         const unsigned char* bytes = in.Take(static_cast<std::uint64_t>(ChannelDataBytes(status)));
         if (bytes == nullptr) {
            reason = track + " ends inside an event";
            return false;
         }
         for (int i = 0; i < ChannelDataBytes(status); ++i) {
            if (bytes[i] >= 0x80) {
               reason = track + " holds a data byte with its top bit set";
               return false;
            }
         }
         continue;
      }
      unsigned meta_type = 0;
      if (status == 0xFF) {
         meta_type = in.U8();
      } else if (status != 0xF0 && status != 0xF7) {
         reason = track + " holds the status byte " + std::to_string(status) + ", which no MIDI file holds";
         return false;
      }
      std::uint32_t length = 0;
      if (in.Failed() || !MidiNumber(in, length) || !in.Skip(length)) {
         reason = track + " ends inside an event";
         return false;
      }
      if (status == 0xFF && meta_type == kEndOfTrack) {
         return true;
      }
   }
   reason = track + " has no end-of-track event";
   return false;
}

bool CheckMidi(ByteReader& in, std::string& reason) {
   const unsigned division = in.Be16();
   if (in.Failed()) {
      reason = "the tune ends inside its header";
      return false;
   }
   if (division == 0) {
      reason = "the tune's division is 0 ticks a beat";
      return false;
   }
   for (int t = 0; t < kMidiTracks; ++t) {
      const std::string track = "track " + std::to_string(t) + " of the tune";
      const std::int64_t length = Signed32(in.Be32());
      if (in.Failed()) {
         reason = "the tune ends inside the header of " + track;
         return false;
      }
      if (length < 0) {
         reason = track + " has a length of " + std::to_string(length);
         return false;
      }
      if (!Present(in, static_cast<std::uint64_t>(length), track + "'s events", reason)) {
         return false;
      }
      // An empty track is no track: Allegro keeps no data for it.
      if (length > 0 && !CheckMidiTrack(in.Take(static_cast<std::uint64_t>(length)),
                                        static_cast<std::size_t>(length), track, reason)) {
         return false;
      }
   }
   return true;
}

// ---- The table

// The object types Allegro reads with a reader of its own. Any other type
// (raw data, palettes, patches, FLI animations, unknown ids, nested
// datafiles, PNG pictures read by the library's own reader) is kept as
// its bytes.
struct ObjectType {
   std::uint32_t id;
   ObjectCheck check;
};

const ObjectType kObjectTypes[] = {
   {static_cast<std::uint32_t>(DAT_BITMAP), CheckBitmap},
   {static_cast<std::uint32_t>(DAT_C_SPRITE), CheckBitmap},
   {static_cast<std::uint32_t>(DAT_XC_SPRITE), CheckBitmap},
   {static_cast<std::uint32_t>(DAT_RLE_SPRITE), CheckRleSprite},
   {static_cast<std::uint32_t>(DAT_FONT), CheckFont},
   {static_cast<std::uint32_t>(DAT_SAMPLE), CheckSample},
   {static_cast<std::uint32_t>(DAT_MIDI), CheckMidi},
};

}  // namespace

bool CheckDatafileObject(std::uint32_t type, const unsigned char* data, std::size_t size, std::string& reason) {
   for (const ObjectType& known : kObjectTypes) {
      if (known.id == type) {
         ByteReader in(data, size);
         return known.check(in, reason);
      }
   }
   return true;
}
