#ifndef CORE_RESOURCEREGISTRY_H
#define CORE_RESOURCEREGISTRY_H

#include <list>
#include <vector>

class BitmapHandler;
class Resource;

// Tracks the bitmap handlers and resources that name it as their registry.
// It never owns what it lists: handlers and resources keep their own entries
// current from their constructors, destructors and SetRegistry.
class ResourceRegistry {
public:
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
   void AddResource(Resource* resource);
   void RemoveResource(Resource* resource);
};

// The program-wide registry the library's widgets hand to their bitmaps.
extern ResourceRegistry resource_registry;

#endif
