#include "core/resources/Resource.h"

#include <algorithm>
#include <mutex>

#include "core/loading/DatafileLoader.h"
#include "core/FileNames.h"
#include "core/loading/ImageFile.h"
#include "core/Log.h"
#include "core/resources/ResourceRegistry.h"
#include "core/loading/SoundFile.h"
#include "core/SystemDriverLoan.h"

namespace {

// The names the log line gives each resource type; null outside the table.
const char* TypeName(int type) {
   switch (type) {
      case RES_TYPE_BITMAP: return "BITMAP";
      case RES_TYPE_SAMPLE: return "SAMPLE";
      case RES_TYPE_MIDI: return "MIDI";
      case RES_TYPE_DATAFILE: return "DATAFILE";
      default: return nullptr;
   }
}

// Whether an entry of a datafile object type holds the object the given
// resource type hands out. A PNG object is a bitmap once a reader made it
// one: always in a datafile a resource loaded (it registers the library's
// reader), and in one the program loaded itself when it registered one.
bool HoldsResourceType(int object_type, int type, bool from_resource) {
   switch (type) {
      case RES_TYPE_BITMAP:
         return object_type == DAT_BITMAP ||
                (object_type == DAT_ID('P', 'N', 'G', ' ') && (from_resource || PngDatafileObjectsAreBitmaps()));
      case RES_TYPE_SAMPLE: return object_type == DAT_SAMPLE;
      case RES_TYPE_MIDI: return object_type == DAT_MIDI;
      case RES_TYPE_DATAFILE: return object_type == DAT_FILE;
      default: return false;
   }
}

// A line that stops short (an unknown source or type) is written as it is,
// without a line end.
void LogUnendedText(const std::string& text) {
   std::lock_guard<std::recursive_mutex> lock(OutputMutex());
   if (std::ostream* log = GetLog()) {
      *log << text << std::flush;
   }
}

}  // namespace

Resource::Resource(const std::string& path, int type, bool acquire_now, ResourceRegistry* registry)
   : src(RES_SRC_FILE), type(type), path(path), datafile(nullptr), index(0), data(nullptr), palette(nullptr),
     registry(registry), source(nullptr) {
   if (acquire_now) {
      Acquire();
   }
}

Resource::Resource(const Resource& datafile_resource, int index, int type, bool acquire_now,
                   ResourceRegistry* registry)
   : src(RES_SRC_DATAFILE), type(type), path(), datafile(nullptr), index(index), data(nullptr),
     palette(nullptr), registry(registry), source(&datafile_resource) {
   datafile_resource.dependents.push_back(this);
   if (acquire_now) {
      Acquire();
   }
}

Resource::Resource(DATAFILE** datafile, int index, int type, bool acquire_now, ResourceRegistry* registry)
   : src(RES_SRC_DATAFILE), type(type), path(), datafile(datafile), index(index), data(nullptr),
     palette(nullptr), registry(registry), source(nullptr) {
   if (acquire_now) {
      Acquire();
   }
}

Resource::~Resource() {
   if (registry) {
      registry->RemoveResource(this);
   }
   Free();
   for (Resource* entry : dependents) {
      entry->source = nullptr;
   }
   if (source) {
      auto& siblings = source->dependents;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
   }
}

bool Resource::Acquire() {
   Free();
   if (registry) {
      registry->AddResource(this);
   }
   switch (src) {
      case RES_SRC_NONE:
         LogLine("Acquiring resource : Src = NONE.");
         break;
      case RES_SRC_FILE:
         AcquireFromFile();
         break;
      case RES_SRC_DATAFILE:
         AcquireFromDatafile();
         break;
      default:
         LogUnendedText("Acquiring resource : Src = ");
         break;
   }
   return data != nullptr;
}

void Resource::AcquireFromFile() {
   std::string line = "Acquiring resource : Src = FILE , Type = ";
   if (type == RES_TYPE_NONE) {
      LogLine(line + "NONE. Resource is NULL.");
      return;
   }
   const char* name = TypeName(type);
   if (!name) {
      LogUnendedText(line);
      return;
   }
   PassFileNamesUnconverted();
   switch (type) {
      case RES_TYPE_BITMAP:
         palette = new RGB[PAL_SIZE];
         data = LoadImageFile(path.c_str(), palette, "Resource::AcquireFromFile");
         if (!data) {
            delete[] palette;
            palette = nullptr;
         }
         break;
      case RES_TYPE_SAMPLE:
         data = LoadSampleFile(path.c_str(), "Resource::AcquireFromFile");
         break;
      case RES_TYPE_MIDI:
         data = LoadMidiFile(path.c_str(), "Resource::AcquireFromFile");
         break;
      case RES_TYPE_DATAFILE:
         data = LoadDatafileFile(path.c_str(), "Resource::AcquireFromFile");
         break;
   }
   LogLine(line + name + " : Loading " + path + (data ? " succeeded" : " failed") + ".");
}

DATAFILE* Resource::SourceDatafile() const {
   if (source) {
      // Only a resource that holds a datafile has entries to give; any
      // other object read as one would be walked past its end.
      return source->type == RES_TYPE_DATAFILE ? static_cast<DATAFILE*>(source->data) : nullptr;
   }
   return datafile ? *datafile : nullptr;
}

void Resource::AcquireFromDatafile() {
   std::string line = "Acquiring resource : Src = DATAFILE , Type = ";
   if (type == RES_TYPE_NONE) {
      LogLine(line + "NONE. Resource is NULL.");
      return;
   }
   const char* name = TypeName(type);
   if (!name) {
      LogUnendedText(line);
      return;
   }
   DATAFILE* dat = SourceDatafile();
   if (dat && index >= 0) {
      int count = 0;
      while (dat[count].type != DAT_END) {
         ++count;
      }
      // An entry of another kind is refused: handing a sample out as a
      // bitmap would have it drawn from memory that holds no pixels.
      if (index < count && HoldsResourceType(dat[index].type, type, source != nullptr)) {
         data = dat[index].dat;
      }
   }
   LogLine(line + name + " : Index " + std::to_string(index) + " " + (data ? "appears valid." : "is invalid."));
}

void Resource::ForgetDependentsData() {
   for (Resource* entry : dependents) {
      entry->Free();
   }
}

void Resource::Free() {
   if (!data) {
      return;
   }
   // Entries made from this resource point into the object about to go (or,
   // for a nested datafile entry, into its datafile).
   ForgetDependentsData();
   if (src != RES_SRC_DATAFILE) {
      // A program's global resource may die after Allegro's shutdown.
      const SystemDriverLoan loan;
      switch (type) {
         case RES_TYPE_BITMAP:
            delete[] palette;
            palette = nullptr;
            destroy_bitmap(static_cast<BITMAP*>(data));
            break;
         case RES_TYPE_SAMPLE:
            destroy_sample(static_cast<SAMPLE*>(data));
            break;
         case RES_TYPE_MIDI:
            destroy_midi(static_cast<MIDI*>(data));
            break;
         case RES_TYPE_DATAFILE:
            unload_datafile(static_cast<DATAFILE*>(data));
            break;
         default:
            break;
      }
   }
   data = nullptr;
}
