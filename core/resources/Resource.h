#ifndef CORE_RESOURCE_H
#define CORE_RESOURCE_H

#include <string>
#include <vector>

#include <allegro.h>

class ResourceRegistry;

// Where a resource is loaded from.
enum {
   RES_SRC_NONE = 0,      // nothing to load
   RES_SRC_FILE = 1,      // a file on disk, named by path
   RES_SRC_DATAFILE = 2   // an entry of a datafile loaded elsewhere
};

// What a resource holds once loaded.
enum {
   RES_TYPE_NONE = 0,
   RES_TYPE_BITMAP = 1,    // BITMAP
   RES_TYPE_SAMPLE = 2,    // SAMPLE
   RES_TYPE_MIDI = 3,      // MIDI
   RES_TYPE_DATAFILE = 4   // DATAFILE
};

// One loadable asset, loaded on demand by Acquire, which logs one line about
// the attempt. A resource from a file owns what it loaded; a datafile entry
// only points into its datafile.
class Resource {
public:
   int src;
   int type;
   std::string path;       // the file, for RES_SRC_FILE
   DATAFILE** datafile;    // the variable holding the datafile of an entry
   int index;              // the entry of that datafile
   void* data;             // the loaded object of kind type, or null
   RGB* palette;           // 256 entries, owned, for a bitmap from a file
   ResourceRegistry* registry;  // not owned; joined by the first Acquire

   // A file resource.
   Resource(const std::string& path, int type, bool acquire_now, ResourceRegistry* registry);
   // Entry index of the datafile that datafile_resource loads. The entry
   // follows that resource through reloads; when it is freed or destroyed
   // the entry forgets its object, and when it is destroyed the entry is cut
   // loose from it for good.
   Resource(const Resource& datafile_resource, int index, int type, bool acquire_now,
            ResourceRegistry* registry);
   // Entry index of the datafile held in *datafile.
   Resource(DATAFILE** datafile, int index, int type, bool acquire_now, ResourceRegistry* registry);
   ~Resource();

   Resource(const Resource&) = delete;
   Resource& operator=(const Resource&) = delete;

   // Frees, then loads again; true when an object is held afterwards.
   // Files are read by the library (core/loading/ImageFile.h, core/loading/SoundFile.h,
   // core/loading/DatafileLoader.h): anything that is not a regular file, and a
   // damaged picture or datafile, is refused with a line saying why, before
   // the " failed." one. Loading a datafile first registers the library's
   // reader for its PNG objects (RegisterPngDatafileObject in
   // core/loading/ImageFile.h), which stays registered for the rest of the program;
   // a damaged one fails the load. A datafile entry of bitmap type may be a
   // DAT_BITMAP or a PNG object that a reader made a bitmap.
   bool Acquire();
   // Destroys what a file resource loaded; an entry only forgets its object.
   void Free();

private:
   // The resource whose datafile this entry reads, or null.
   const Resource* source;
   // The entries made from this resource, kept so that none of them is left
   // pointing at this resource or at objects it unloaded.
   mutable std::vector<Resource*> dependents;

   void AcquireFromFile();
   void AcquireFromDatafile();
   // The datafile this entry reads, or null.
   DATAFILE* SourceDatafile() const;
   void ForgetDependentsData();
};

#endif
