#ifndef CORE_RESOURCEMAP_H
#define CORE_RESOURCEMAP_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/resources/Resource.h"

// Owns resources under names (compared exactly) and hands out the loaded
// objects by name and kind.
class ResourceMap {
public:
   std::map<std::string, std::unique_ptr<Resource>> resource_map;
   // The same resources in the order they were added (not owning).
   std::vector<Resource*> resource_list;

   ResourceMap();
   ~ResourceMap();
   ResourceMap(const ResourceMap&) = delete;
   ResourceMap& operator=(const ResourceMap&) = delete;

   // Each add replaces a resource of the same name. True when the new
   // resource holds data, so always false when acquire_now is false.
   bool AddFileResource(const std::string& name, const std::string& path, int type, bool acquire_now,
                        ResourceRegistry* registry);
   bool AddDatafileResource(const std::string& name, const Resource& datafile_resource, int index, int type,
                            bool acquire_now, ResourceRegistry* registry);
   bool AddDatafileResource(const std::string& name, DATAFILE** datafile, int index, int type,
                            bool acquire_now, ResourceRegistry* registry);

   Resource* Get(const std::string& name) const;
   // The loaded object when the name holds one of that kind; never acquires.
   BITMAP* GetBitmap(const std::string& name) const;
   SAMPLE* GetSample(const std::string& name) const;
   MIDI* GetMidi(const std::string& name) const;
   DATAFILE* GetDatafile(const std::string& name) const;

   bool Acquire(const std::string& name);
   void Free(const std::string& name);
   void Remove(const std::string& name);
   // Deletes every resource, the last added first.
   void Clear();
   // In order of addition; stop_at_failure ends the walk at the first failure.
   bool AcquireAll(bool stop_at_failure);
   // In name order.
   void FreeAll();

private:
   // Stores resource under name in place of any resource of that name, then
   // acquires it when asked.
   bool Store(const std::string& name, std::unique_ptr<Resource> resource, bool acquire_now);
   void* DataOfType(const std::string& name, int type) const;
};

#endif
