#include "core/resources/ResourceRegistry.h"

#include <algorithm>
#include <new>

#include <allegro.h>
// Allegro's list of functions to call when it shuts down.
#include <allegro/internal/aintern.h>

#include "core/resources/BitmapHandler.h"
#include "core/ColorDepth.h"
#include "core/resources/Resource.h"

namespace {

// Room for the program-wide registry that is never given back. The union's
// constructor makes nothing (it is a constant initialisation, done before
// any code runs) and its destructor destroys nothing, so the registry,
// built into it by the first ResourceRegistryStart, lives until the
// process ends; its lists are still reachable then, and no leak is
// reported for handlers a program never destroys.
union ProgramRegistry {
   constexpr ProgramRegistry() : unbuilt() {}
   ~ProgramRegistry() {}
   char unbuilt;
   ResourceRegistry registry;
};

ProgramRegistry program_registry;
bool program_registry_built = false;

}  // namespace

// Bound to its room before any code runs: a reference to a static object is
// a constant.
ResourceRegistry& resource_registry = program_registry.registry;

ResourceRegistryStart::ResourceRegistryStart() {
   if (!program_registry_built) {
      new (&program_registry.registry) ResourceRegistry();
      program_registry_built = true;
   }
}

namespace {

// Allegro's shutdown (allegro_exit: from atexit after main, or called by the
// program) takes its system driver along, and destroy_bitmap then crashes
// for want of it; a program's global handlers and resources die only after
// that. So the program-wide registry frees everything it lists while
// Allegro is still up, and they die holding nothing. Allegro calls each
// function of its list once and then forgets it, and ignores one added
// twice: every member that joins adds it again.
void FreeProgramRegistry() {
   resource_registry.FreeAll();
   resource_registry.FreeAllResources();
}

void WatchAllegroExit(const ResourceRegistry* registry) {
   if (registry == &resource_registry) {
      _add_exit_func(FreeProgramRegistry, "resource_registry");
   }
}

// Cuts member loose from registry when it still names it.
template <typename T>
void Detach(T* member, const ResourceRegistry* registry) {
   if (member && member->registry == registry) {
      member->registry = nullptr;
   }
}

template <typename T>
void AddOnce(std::list<T*>& list, T* item) {
   if (item && std::find(list.begin(), list.end(), item) == list.end()) {
      list.push_back(item);
   }
}

void Erase(std::vector<BitmapHandler*>& handlers, BitmapHandler* handler) {
   handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
}

// Calls op on every member, never stopping early; true when every call did.
template <typename T, typename Op>
bool VisitAll(const std::list<T*>& members, Op op) {
   bool all = true;
   for (T* member : members) {
      if (!op(member)) {
         all = false;
      }
   }
   return all;
}

std::vector<BitmapHandler*> WithMemType(const std::list<BitmapHandler*>& bitmaps, int memtype) {
   std::vector<BitmapHandler*> found;
   for (BitmapHandler* handler : bitmaps) {
      if (handler->memtype == memtype) {
         found.push_back(handler);
      }
   }
   return found;
}

// Converts each handler to memtype; the ones that fail are returned.
std::vector<BitmapHandler*> ConvertEach(const std::vector<BitmapHandler*>& handlers, int depth, int memtype) {
   bool keep_depth = ColorDepthIndex(depth) == DEPTH_INDEX_INVALID;
   std::vector<BitmapHandler*> failed;
   for (BitmapHandler* handler : handlers) {
      if (!handler->Convert(keep_depth ? handler->cd : depth, memtype, handler->drawtype)) {
         failed.push_back(handler);
      }
   }
   return failed;
}

// Moves the handlers of one memory type to memory: a retry of the last
// failures when there are any, else everything of that type now.
bool MoveToMemory(const std::list<BitmapHandler*>& bitmaps, int memtype, int depth,
                  std::vector<BitmapHandler*>& moved, std::vector<BitmapHandler*>& failures) {
   if (failures.empty()) {
      moved = WithMemType(bitmaps, memtype);
      failures = ConvertEach(moved, depth, MEMORY);
   } else {
      failures = ConvertEach(failures, depth, MEMORY);
   }
   return failures.empty();
}

// Moves the listed handlers back to memtype at their own depth; those that
// fail stay listed for a later try.
bool MoveBack(int memtype, std::vector<BitmapHandler*>& moved, std::vector<BitmapHandler*>& failures) {
   failures = ConvertEach(moved, 0, memtype);
   moved = failures;
   return failures.empty();
}

}  // namespace

ResourceRegistry::~ResourceRegistry() {
   for (BitmapHandler* handler : bitmaps) {
      Detach(handler, this);
   }
   // A handler may be listed for a move after it left bitmaps.
   for (const std::vector<BitmapHandler*>* moves :
        {&system_bitmaps, &video_bitmaps, &system_failures, &video_failures}) {
      for (BitmapHandler* handler : *moves) {
         Detach(handler, this);
      }
   }
   for (Resource* resource : resources) {
      Detach(resource, this);
   }
}

void ResourceRegistry::AddBitmap(BitmapHandler* handler) {
   AddOnce(bitmaps, handler);
   WatchAllegroExit(this);
}

void ResourceRegistry::RemoveBitmap(BitmapHandler* handler) {
   bitmaps.remove(handler);
}

void ResourceRegistry::ForgetBitmap(BitmapHandler* handler) {
   RemoveBitmap(handler);
   Erase(system_bitmaps, handler);
   Erase(video_bitmaps, handler);
   Erase(system_failures, handler);
   Erase(video_failures, handler);
}

void ResourceRegistry::AddResource(Resource* resource) {
   AddOnce(resources, resource);
   WatchAllegroExit(this);
}

void ResourceRegistry::RemoveResource(Resource* resource) {
   resources.remove(resource);
}

bool ResourceRegistry::ReloadAll() {
   return VisitAll(bitmaps, [](BitmapHandler* handler) { return handler->Reload(); });
}

bool ResourceRegistry::ReadyAll() {
   return VisitAll(bitmaps, [](BitmapHandler* handler) { return handler->Ready(); });
}

void ResourceRegistry::FreeAll() {
   VisitAll(bitmaps, [](BitmapHandler* handler) { return handler->Free(); });
}

bool ResourceRegistry::ConvertAll(int depth) {
   return VisitAll(bitmaps, [depth](BitmapHandler* handler) {
      return handler->Convert(depth, handler->memtype, handler->drawtype);
   });
}

bool ResourceRegistry::AllBitmapsPresent() const {
   return std::all_of(bitmaps.begin(), bitmaps.end(), [](BitmapHandler* handler) { return handler->bmp; });
}

bool ResourceRegistry::AcquireAllResources() {
   return VisitAll(resources, [](Resource* resource) { return resource->Acquire(); });
}

void ResourceRegistry::FreeAllResources() {
   VisitAll(resources, [](Resource* resource) {
      resource->Free();
      return true;
   });
}

bool ResourceRegistry::AllResourcesPresent() const {
   return std::all_of(resources.begin(), resources.end(), [](Resource* resource) { return resource->data; });
}

bool ResourceRegistry::AllReady() const {
   return AllBitmapsPresent() && AllResourcesPresent();
}

void ResourceRegistry::CollectVideoBitmaps() {
   video_bitmaps = WithMemType(bitmaps, VIDEO);
}

void ResourceRegistry::CollectSystemBitmaps() {
   system_bitmaps = WithMemType(bitmaps, SYSTEM);
}

bool ResourceRegistry::MoveVideoToMemory(int depth) {
   return MoveToMemory(bitmaps, VIDEO, depth, video_bitmaps, video_failures);
}

bool ResourceRegistry::MoveSystemToMemory(int depth) {
   return MoveToMemory(bitmaps, SYSTEM, depth, system_bitmaps, system_failures);
}

bool ResourceRegistry::MoveAllToMemory(int depth) {
   if (system_failures.empty() && video_failures.empty()) {
      CollectSystemBitmaps();
      CollectVideoBitmaps();
      system_failures = ConvertEach(system_bitmaps, depth, MEMORY);
      video_failures = ConvertEach(video_bitmaps, depth, MEMORY);
   } else {
      system_failures = ConvertEach(system_failures, depth, MEMORY);
      video_failures = ConvertEach(video_failures, depth, MEMORY);
   }
   return system_failures.empty() && video_failures.empty();
}

bool ResourceRegistry::MoveToVideo() {
   if (video_bitmaps.empty()) {
      return true;
   }
   return MoveBack(VIDEO, video_bitmaps, video_failures);
}

bool ResourceRegistry::MoveToSystem() {
   if (system_bitmaps.empty()) {
      return true;
   }
   return MoveBack(SYSTEM, system_bitmaps, system_failures);
}

bool ResourceRegistry::MoveToVideoAndSystem() {
   if (system_bitmaps.empty() && video_bitmaps.empty()) {
      return true;
   }
   bool system_ok = MoveBack(SYSTEM, system_bitmaps, system_failures);
   bool video_ok = MoveBack(VIDEO, video_bitmaps, video_failures);
   return system_ok && video_ok;
}
