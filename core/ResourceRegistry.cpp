#include "core/ResourceRegistry.h"

#include <algorithm>

ResourceRegistry resource_registry;

namespace {

template <typename T>
void AddOnce(std::list<T*>& list, T* item) {
   if (item && std::find(list.begin(), list.end(), item) == list.end()) {
      list.push_back(item);
   }
}

}  // namespace

void ResourceRegistry::AddBitmap(BitmapHandler* handler) {
   AddOnce(bitmaps, handler);
}

void ResourceRegistry::RemoveBitmap(BitmapHandler* handler) {
   bitmaps.remove(handler);
}

void ResourceRegistry::AddResource(Resource* resource) {
   AddOnce(resources, resource);
}

void ResourceRegistry::RemoveResource(Resource* resource) {
   resources.remove(resource);
}
