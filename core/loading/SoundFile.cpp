#include "core/loading/SoundFile.h"

#include <strings.h>

#include <string>

#include "core/loading/FileContents.h"
#include "core/FileNames.h"

namespace {

// Allegro's own sample readers by extension; load_sample picks them the
// same way.
struct SampleType {
   const char* extension;
   SAMPLE* (*read)(PACKFILE* file);
};

const SampleType kSampleTypes[] = {
   {"wav", load_wav_pf},
   {"voc", load_voc_pf},
};

const SampleType* SampleTypeOf(const char* path) {
   const char* extension = get_extension(path);
   for (const SampleType& type : kSampleTypes) {
      if (strcasecmp(type.extension, extension) == 0) {
         return &type;
      }
   }
   return nullptr;
}

// Reads the file whole and hands it to read as a packfile in memory; null
// when it cannot be had or read refuses it.
template <typename T>
T* ReadThroughMemory(const char* path, const char* caller, T* (*read)(PACKFILE* file)) {
   FileContents bytes;
   // What a sound file may take: as much as a picture file.
   const std::uint64_t max_bytes = (std::uint64_t{1} << 30) + (std::uint64_t{64} << 20);
   if (!ReadFileToLoad(path, max_bytes, bytes, caller)) {
      return nullptr;
   }
   PACKFILE* file = OpenMemoryPackfile(bytes.data(), bytes.size());
   if (file == nullptr) {
      LogRefusedFile(caller, path, "not enough memory to read it");
      return nullptr;
   }
   T* loaded = read(file);
   pack_fclose(file);
   return loaded;
}

}  // namespace

SAMPLE* LoadSampleFile(const char* path, const char* caller) {
   PassFileNamesUnconverted();
   if (path == nullptr) {
      return nullptr;
   }
   if (const SampleType* type = SampleTypeOf(path)) {
      return ReadThroughMemory(path, caller, type->read);
   }
   std::string reason;
   if (!CheckRegularFile(path, reason)) {
      LogRefusedFile(caller, path, reason);
      return nullptr;
   }
   return load_sample(path);
}

MIDI* LoadMidiFile(const char* path, const char* caller) {
   PassFileNamesUnconverted();
   if (path == nullptr) {
      return nullptr;
   }
   return ReadThroughMemory(path, caller, load_midi_pf);
}
