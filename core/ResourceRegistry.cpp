/*
 * Keeps the program-wide registry's lists of bitmap handlers and resources and runs batch passes
 * over them. The reload, ready, convert and acquire passes visit every member even after one
 * fails, and report whether all succeeded. A move to memory records which handlers left system or
 * video memory. A failed move keeps only the failing handlers, so the next call retries just
 * those. MoveToVideo, MoveToSystem and MoveToVideoAndSystem convert the recorded handlers back,
 * again keeping failures for a later try.
 */
#include "core/ResourceRegistry.h"

#include <algorithm>

#include "core/BitmapHandler.h"
#include "core/ColorDepth.h"
#include "core/Resource.h"

ResourceRegistry resource_registry;

namespace {

template <typename T>
void AddOnce(std::list<T*>& list, T* item) {
   // A linear search keeps each pointer listed at most once, and a null item is never listed.
   if (item && std::find(list.begin(), list.end(), item) == list.end()) {
      list.push_back(item);
   }
}

void Erase(std::vector<BitmapHandler*>& handlers, BitmapHandler* handler) {
   // Erase-remove drops every copy of handler; an absent handler leaves the vector as it was.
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
   // A depth that ColorDepthIndex rejects makes each handler keep its own depth cd.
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
   // Only a clean previous round collects anew. After a failure, moved still holds the first
   // round's list, so a later MoveBack also restores the handlers that did convert.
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
   // moved shrinks to the failures, so handlers already back are not converted again on the next
   // call.
   failures = ConvertEach(moved, 0, memtype);
   moved = failures;
   return failures.empty();
}

}  // namespace

void ResourceRegistry::AddBitmap(BitmapHandler* handler) {
   AddOnce(bitmaps, handler);
}

void ResourceRegistry::RemoveBitmap(BitmapHandler* handler) {
   bitmaps.remove(handler);
}

// Clears the handler from the move and failure vectors as well, which RemoveBitmap leaves alone,
// so no later move back converts it.
void ResourceRegistry::ForgetBitmap(BitmapHandler* handler) {
   RemoveBitmap(handler);
   Erase(system_bitmaps, handler);
   Erase(video_bitmaps, handler);
   Erase(system_failures, handler);
   Erase(video_failures, handler);
}

void ResourceRegistry::AddResource(Resource* resource) {
   AddOnce(resources, resource);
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
   // Free results are dropped, so FreeAll reports nothing.
   VisitAll(bitmaps, [](BitmapHandler* handler) { return handler->Free(); });
}

bool ResourceRegistry::ConvertAll(int depth) {
   return VisitAll(bitmaps, [depth](BitmapHandler* handler) {
      return handler->Convert(depth, handler->memtype, handler->drawtype);
   });
}

bool ResourceRegistry::AllBitmapsPresent() const {
   // Checks only each handler's bmp pointer; an empty list counts as all present.
   return std::all_of(bitmaps.begin(), bitmaps.end(), [](BitmapHandler* handler) { return handler->bmp; });
}

bool ResourceRegistry::AcquireAllResources() {
   return VisitAll(resources, [](Resource* resource) { return resource->Acquire(); });
}

void ResourceRegistry::FreeAllResources() {
   VisitAll(resources, [](Resource* resource) {
      // Returning true only satisfies VisitAll's callback shape.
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
   // Both failure lists empty means a fresh round that collects both memory types. Otherwise both
   // kinds of failures are retried, and one of them may be empty.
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
   // Nothing recorded as moved means nothing to restore, which counts as success.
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
   // Both moves run before the results are combined, so a system failure does not skip the video
   // move.
   bool system_ok = MoveBack(SYSTEM, system_bitmaps, system_failures);
   bool video_ok = MoveBack(VIDEO, video_bitmaps, video_failures);
   return system_ok && video_ok;
}
