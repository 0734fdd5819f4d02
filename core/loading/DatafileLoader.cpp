#include "core/loading/DatafileLoader.h"

#include <memory>
#include <string>

#include <allegro/internal/aintern.h>

#include "core/datafiles/DatafileReader.h"
#include "core/loading/FileContents.h"
#include "core/FileNames.h"
#include "core/files/FileSizeSignalBlock.h"
#include "core/loading/ImageFile.h"

DATAFILE* LoadDatafileFile(const char* path, const char* caller) {
   PassFileNamesUnconverted();
   const DatafileLimits limits;
   std::string reason;
   std::unique_ptr<FileDescriptor> memory;
   std::string name;
   {
      FileContents bytes;
      if (!ReadFileToLoad(path, limits.max_bytes, bytes, caller)) {
         return nullptr;
      }
      // The checked datafile goes straight into the file Allegro reads, so
      // that it is never held twice; the file as read is freed before the
      // load.
      bool read = MakeEmptyMemoryFile(memory, name, reason);
      if (read) {
         // A memory file meets the process's file size limit as a disk file
         // does.
         FileSizeSignalBlock no_file_size_signal;
         read = ReadDatafile(bytes.data(), bytes.size(), limits, memory->Get(), reason);
      }
      if (!read) {
         LogRefusedFile(caller, path, reason);
         return nullptr;
      }
   }
   // Its PNG objects are read by the library's reader, whatever the program
   // registered for them (loadpng's keeps the bitmap of a damaged one and
   // overflows on a huge one); again at each load, so that a registration
   // made since is replaced too. The reader cannot fail an object itself
   // without Allegro freeing the datafile twice, so a refusal it counts
   // fails the whole load here.
   RegisterPngDatafileObject();
   const unsigned long refused = RefusedPngDatafileObjects();
   DATAFILE* loaded = load_datafile(name.c_str());
   if (loaded != nullptr && RefusedPngDatafileObjects() != refused) {
      unload_datafile(loaded);
      LogRefusedFile(caller, path, "a PNG object in it is damaged");
      return nullptr;
   }
   if (loaded == nullptr) {
      LogRefusedFile(caller, path, "Allegro's datafile loader failed (not enough memory?)");
   }
   return loaded;
}

bool PngDatafileObjectsAreBitmaps() {
   for (int i = 0; i < MAX_DATAFILE_TYPES; ++i) {
      if (_datafile_type[i].type == DAT_ID('P', 'N', 'G', ' ')) {
         return _datafile_type[i].load != nullptr;
      }
   }
   return false;
}
