/*
 * Keeps named resources in an owning map and, alongside it, a non-owning list in order of
 * addition; both must name the same objects, so every add, remove and clear updates both. Store is
 * the one path in: it drops any resource of that name, then records the new one in both containers
 * before it is acquired. Lookups by kind go through DataOfType, and the walks over everything use
 * either order.
 */
#include "core/resources/ResourceMap.h"

#include <algorithm>

ResourceMap::ResourceMap() = default;

ResourceMap::~ResourceMap() {
   Clear();
}

bool ResourceMap::Store(const std::string& name, std::unique_ptr<Resource> resource, bool acquire_now) {
   // The new resource is made before the old one goes, so an entry made from
   // the very resource it replaces never reads a deleted object; the old
   // one's destruction cuts such an entry loose instead.
   Remove(name);
   // Taken before the move, after which resource is empty.
   Resource* added = resource.get();
   resource_map[name] = std::move(resource);
   resource_list.push_back(added);
   if (acquire_now) {
      added->Acquire();
   }
   return added->data != nullptr;
}

bool ResourceMap::AddFileResource(const std::string& name, const std::string& path, int type, bool acquire_now,
                                  ResourceRegistry* registry) {
   // Built unacquired so that loading happens only in Store, once any old resource of that name is
   // gone.
   return Store(name, std::make_unique<Resource>(path, type, false, registry), acquire_now);
}

bool ResourceMap::AddDatafileResource(const std::string& name, const Resource& datafile_resource, int index,
                                      int type, bool acquire_now, ResourceRegistry* registry) {
   return Store(name, std::make_unique<Resource>(datafile_resource, index, type, false, registry), acquire_now);
}

bool ResourceMap::AddDatafileResource(const std::string& name, DATAFILE** datafile, int index, int type,
                                      bool acquire_now, ResourceRegistry* registry) {
   return Store(name, std::make_unique<Resource>(datafile, index, type, false, registry), acquire_now);
}

Resource* ResourceMap::Get(const std::string& name) const {
   auto found = resource_map.find(name);
   return found == resource_map.end() ? nullptr : found->second.get();
}

void* ResourceMap::DataOfType(const std::string& name, int type) const {
   Resource* resource = Get(name);
   // A kind mismatch gives null even when loaded: a sample asked for through GetBitmap yields
   // null.
   return resource && resource->type == type ? resource->data : nullptr;
}

BITMAP* ResourceMap::GetBitmap(const std::string& name) const {
   return static_cast<BITMAP*>(DataOfType(name, RES_TYPE_BITMAP));
}

SAMPLE* ResourceMap::GetSample(const std::string& name) const {
   return static_cast<SAMPLE*>(DataOfType(name, RES_TYPE_SAMPLE));
}

MIDI* ResourceMap::GetMidi(const std::string& name) const {
   return static_cast<MIDI*>(DataOfType(name, RES_TYPE_MIDI));
}

DATAFILE* ResourceMap::GetDatafile(const std::string& name) const {
   return static_cast<DATAFILE*>(DataOfType(name, RES_TYPE_DATAFILE));
}

bool ResourceMap::Acquire(const std::string& name) {
   Resource* resource = Get(name);
   // An unknown name gives false without any attempt or log line.
   return resource && resource->Acquire();
}

void ResourceMap::Free(const std::string& name) {
   if (Resource* resource = Get(name)) {
      resource->Free();
   }
}

void ResourceMap::Remove(const std::string& name) {
   auto found = resource_map.find(name);
   if (found == resource_map.end()) {
      return;
   }
   Resource* resource = found->second.get();
   // The list does not own, so its pointer goes first; erasing the map entry then destroys the
   // resource.
   resource_list.erase(std::remove(resource_list.begin(), resource_list.end(), resource), resource_list.end());
   // The destructor frees the object.
   resource_map.erase(found);
}

void ResourceMap::Clear() {
   while (!resource_list.empty()) {
      Resource* last = resource_list.back();
      resource_list.pop_back();
      // Linear search per popped resource, since the map is keyed by name, not pointer.
      for (auto it = resource_map.begin(); it != resource_map.end(); ++it) {
         if (it->second.get() == last) {
            resource_map.erase(it);
            break;
         }
      }
   }
   // Empties whatever the list did not name.
   resource_map.clear();
}

bool ResourceMap::AcquireAll(bool stop_at_failure) {
   bool all = true;
   // Acquire frees and reloads, so resources already loaded are loaded again. With three resources
   // and the second failing, stop_at_failure leaves the third untouched.
   for (Resource* resource : resource_list) {
      if (!resource->Acquire()) {
         all = false;
         if (stop_at_failure) {
            return false;
         }
      }
   }
   return all;
}

void ResourceMap::FreeAll() {
   for (auto& entry : resource_map) {
      entry.second->Free();
   }
}
