#ifndef CORE_RESOURCEREGISTRY_H
#define CORE_RESOURCEREGISTRY_H

#include <list>
#include <vector>

class BitmapHandler;
class Resource;

// Tracks the bitmap handlers and resources that name it as their registry
// and reaches all of them at once. It never owns what it lists: handlers and
// resources keep their own entries current from their constructors,
// destructors and SetRegistry. Nothing here watches the graphics mode:
// callers decide when to move, convert, reload or re-create.
class ResourceRegistry {
public:
   ResourceRegistry() = default;
   // A registry that dies before its members (a local one, say) cuts them
   // loose: each handler and resource still naming it has its registry set
   // to null, so that none of them reaches it after it is gone.
   ~ResourceRegistry();

   // In order of registration, each pointer at most once, never null.
   std::list<BitmapHandler*> bitmaps;
   std::list<Resource*> resources;
   // Handlers moved out of system or video memory, and those whose last move
   // failed. A handler may stay listed here after it left bitmaps.
   std::vector<BitmapHandler*> system_bitmaps;
   std::vector<BitmapHandler*> video_bitmaps;
   std::vector<BitmapHandler*> system_failures;
   std::vector<BitmapHandler*> video_failures;

   // Null and repeated pointers are ignored.
   void AddBitmap(BitmapHandler* handler);
   // A pointer that is not listed is ignored; the four vectors are untouched.
   void RemoveBitmap(BitmapHandler* handler);
   // RemoveBitmap, and out of the four vectors too: for a handler that dies
   // or leaves the registry, so no later move reaches it.
   void ForgetBitmap(BitmapHandler* handler);
   void AddResource(Resource* resource);
   void RemoveResource(Resource* resource);

   // Each walk visits every member, whatever fails on the way, and reports
   // true only when every call succeeded.
   bool ReloadAll();
   bool ReadyAll();
   void FreeAll();
   // Each handler keeps its memory and draw type.
   bool ConvertAll(int depth);
   bool AllBitmapsPresent() const;

   bool AcquireAllResources();
   void FreeAllResources();
   bool AllResourcesPresent() const;
   bool AllReady() const;

   void CollectVideoBitmaps();
   void CollectSystemBitmaps();
   // Video and system bitmaps die with the graphics mode: these turn them
   // into memory bitmaps before a change (at depth, or at each handler's own
   // depth when depth is not a colour depth) and back afterwards. A move
   // that fails for some handlers keeps them listed, and the next call
   // retries exactly those.
   bool MoveVideoToMemory(int depth);
   bool MoveSystemToMemory(int depth);
   bool MoveAllToMemory(int depth);
   bool MoveToVideo();
   bool MoveToSystem();
   bool MoveToVideoAndSystem();
};

// The program-wide registry the library's widgets hand to their bitmaps.
// It is never destroyed: a program's own global handlers and resources name
// it and leave it from their destructors, which run after main in an order
// no program controls, so it must outlive every one of them. Its address is
// fixed before any code runs, and it is built before the first object of
// any unit that includes this header (see ResourceRegistryStart below), so
// globals built before it in another unit may take its address, and those
// of a unit that names it may use it, whatever the order of units.
extern ResourceRegistry& resource_registry;

// One of these, first in every unit that includes this header, builds the
// program-wide registry the first time one is made (as <iostream> builds
// std::cout): the unit's own globals, built after it, find it whole.
struct ResourceRegistryStart {
   ResourceRegistryStart();
};
static const ResourceRegistryStart resource_registry_start;

#endif
