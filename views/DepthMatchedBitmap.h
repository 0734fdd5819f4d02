#ifndef VIEWS_DEPTHMATCHEDBITMAP_H
#define VIEWS_DEPTHMATCHEDBITMAP_H

#include <allegro.h>

// The source of a sprite or stretch routine as that routine can read it for
// a target. Allegro's masked, stretched, rotated and (below 32 bits)
// translucent drawing read the source at the target's depth, and the
// stretch routine reads only memory bitmaps; a frame bitmap of another kind
// would be read past its pixels. Such a source is drawn from a converted
// memory copy that lives as long as this object.
class DepthMatchedBitmap {
public:
   // memory_only: the routine needs a memory bitmap as its source.
   // keep_mask: the routine draws without the source's mask colour, which a
   // converted copy must carry (a solid source's index 0 is a colour).
   DepthMatchedBitmap(BITMAP* source, BITMAP* target, bool memory_only, bool keep_mask);
   ~DepthMatchedBitmap();
   DepthMatchedBitmap(const DepthMatchedBitmap&) = delete;
   DepthMatchedBitmap& operator=(const DepthMatchedBitmap&) = delete;

   // Null when the copy could not be made.
   BITMAP* get() const { return use; }

private:
   BITMAP* use;
   BITMAP* copy;
};

#endif
