/*
 * Writes tiny wave, MIDI and Allegro datafile files byte by byte through packfiles, for
 * resource-loading tests. The datafile writers lay out a magic number and an object count, then
 * each object as a type, two equal sizes and raw contents. The anonymous helpers build the
 * big-endian bitmap and sample bodies. The wave header uses little-endian fields (pack_iput*),
 * while the MIDI and datafile fields are big-endian (pack_mput*).
 */
#include "support/ResourceFiles.h"

#include <vector>

#include <allegro.h>

namespace {

// One datafile object: type, both sizes (stored, not compressed), contents.
void PutObject(PACKFILE* f, int type, const std::vector<unsigned char>& contents) {
   pack_mputl(type, f);
   pack_mputl(static_cast<long>(contents.size()), f);
   pack_mputl(static_cast<long>(contents.size()), f);
   pack_fwrite(contents.data(), static_cast<long>(contents.size()), f);
}

// Big-endian: 0x1234 gives the bytes 0x12 then 0x34.
void Append16(std::vector<unsigned char>& out, int value) {
   out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
   out.push_back(static_cast<unsigned char>(value & 0xFF));
}

// Four bytes, most significant first, so 1 gives 00 00 00 01.
void Append32(std::vector<unsigned char>& out, long value) {
   for (int shift = 24; shift >= 0; shift -= 8) {
      out.push_back(static_cast<unsigned char>((value >> shift) & 0xFF));
   }
}

// A bitmap body: depth 8, width and height as 16-bit values, then w*h pixel bytes counting up from
// 1, so 3 x 2 gives the bytes 1 to 6.
std::vector<unsigned char> Bitmap8(int w, int h) {
   std::vector<unsigned char> out;
   Append16(out, 8);
   Append16(out, w);
   Append16(out, h);
   for (int i = 0; i < w * h; ++i) {
      out.push_back(static_cast<unsigned char>(i + 1));
   }
   return out;
}

// A sample body: 8 bits, a rate of 8000 and the length as 32 bits, then bytes counting up from
// 128.
std::vector<unsigned char> Sample8(int length) {
   std::vector<unsigned char> out;
   Append16(out, 8);
   Append16(out, 8000);
   Append32(out, length);
   for (int i = 0; i < length; ++i) {
      out.push_back(static_cast<unsigned char>(128 + i));
   }
   return out;
}

}  // namespace

bool WriteWaveFile(const std::string& path, int samples) {
   PACKFILE* f = pack_fopen(path.c_str(), F_WRITE);
   if (!f) {
      return false;
   }
   pack_fputs("RIFF", f);
   // The RIFF size covers the rest of the file: "WAVE" (4) + the fmt chunk (24) + the data header
   // (8) + the samples gives 36 + samples.
   pack_iputl(36 + samples, f);
   pack_fputs("WAVEfmt ", f);
   pack_iputl(16, f);
   pack_iputw(1, f);     // PCM
   pack_iputw(1, f);     // mono
   pack_iputl(8000, f);  // samples per second
   pack_iputl(8000, f);  // bytes per second
   pack_iputw(1, f);     // block alignment
   pack_iputw(8, f);     // bits per sample
   pack_fputs("data", f);
   pack_iputl(samples, f);
   for (int i = 0; i < samples; ++i) {
      // 128 is the midpoint of unsigned 8-bit PCM, so the wave is silent.
      pack_putc(128, f);
   }
   // The result of closing is checked as well, so a write that fails when the buffer is flushed
   // still returns false.
   return pack_fclose(f) == 0;
}

bool WriteMidiFile(const std::string& path) {
   PACKFILE* f = pack_fopen(path.c_str(), F_WRITE);
   if (!f) {
      return false;
   }
   pack_fputs("MThd", f);
   pack_mputl(6, f);
   pack_mputw(0, f);   // format 0
   pack_mputw(1, f);   // one track
   pack_mputw(96, f);  // divisions per beat
   pack_fputs("MTrk", f);
   // The track is 4 bytes long: a delta time of 0, then the end-of-track meta event.
   pack_mputl(4, f);
   const unsigned char end_of_track[] = {0x00, 0xFF, 0x2F, 0x00};
   pack_fwrite(end_of_track, 4, f);
   return pack_fclose(f) == 0;
}

bool WriteDatafile(const std::string& path) {
   // F_WRITE_NOPACK keeps the packfile layer from compressing, so the bytes land exactly as
   // written.
   PACKFILE* f = pack_fopen(path.c_str(), F_WRITE_NOPACK);
   if (!f) {
      return false;
   }
   pack_mputl(DAT_MAGIC, f);
   // Four objects follow, and this count must match the number of PutObject calls below.
   pack_mputl(4, f);
   PutObject(f, DAT_BITMAP, Bitmap8(3, 2));
   PutObject(f, DAT_SAMPLE, Sample8(4));
   PutObject(f, DAT_DATA, {1, 2, 3, 4, 5});
   // The nested datafile: its object count, then its objects.
   std::vector<unsigned char> nested;
   Append32(nested, 1);
   Append32(nested, DAT_BITMAP);
   std::vector<unsigned char> inner = Bitmap8(2, 2);
   // Inside the DAT_FILE contents, the nested object repeats the outer layout: type, two sizes,
   // then the body.
   Append32(nested, static_cast<long>(inner.size()));
   Append32(nested, static_cast<long>(inner.size()));
   nested.insert(nested.end(), inner.begin(), inner.end());
   PutObject(f, DAT_FILE, nested);
   return pack_fclose(f) == 0;
}

bool WriteDatafileObjects(const std::string& path, const std::vector<DatafileObject>& objects) {
   PACKFILE* f = pack_fopen(path.c_str(), F_WRITE_NOPACK);
   if (!f) {
      return false;
   }
   pack_mputl(DAT_MAGIC, f);
   pack_mputl(static_cast<long>(objects.size()), f);
   for (const DatafileObject& object : objects) {
      // A name goes before its object as a property (DAT_PROPERTY, DAT_NAME, length, bytes).
      // Properties are not added to the object count written above.
      if (!object.name.empty()) {
         pack_mputl(DAT_PROPERTY, f);
         pack_mputl(DAT_NAME, f);
         pack_mputl(static_cast<long>(object.name.size()), f);
         pack_fwrite(object.name.data(), static_cast<long>(object.name.size()), f);
      }
      PutObject(f, object.type, std::vector<unsigned char>(object.contents.begin(), object.contents.end()));
   }
   return pack_fclose(f) == 0;
}
