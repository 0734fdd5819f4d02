#ifndef CORE_AREABASE_H
#define CORE_AREABASE_H

#include <vector>

struct BITMAP;
class Rectangle;

// A shape on the pixel grid: point tests, moves, outline and fill on a bitmap,
// and a cover of rectangles. Colours are packed pixel values for the target.
class AreaBase {
public:
   virtual ~AreaBase();

   virtual bool Contains(int x, int y) const = 0;
   virtual void MoveBy(int dx, int dy) = 0;
   virtual void Draw(BITMAP* bmp, int color) const = 0;
   virtual void Fill(BITMAP* bmp, int color) const = 0;
   // The caller owns the returned rectangles (see FreeRectangles).
   virtual std::vector<Rectangle*> BoundingRectangles() const = 0;
   // The caller owns the copy.
   virtual AreaBase* Clone() const = 0;
};

#endif
