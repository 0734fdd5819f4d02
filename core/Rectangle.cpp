#include "core/Rectangle.h"

#include <algorithm>

#include <allegro.h>

#include "core/Saturate.h"

Rectangle::Rectangle() : x(0), y(0), w(0), h(0), brx(-1), bry(-1) {}

Rectangle::Rectangle(int x, int y, int w, int h) : x(x), y(y), w(w), h(h), brx(0), bry(0) {
   UpdateEdges();
}

void Rectangle::UpdateEdges() {
   brx = SaturateToInt(static_cast<long long>(x) + w - 1);
   bry = SaturateToInt(static_cast<long long>(y) + h - 1);
}

bool Rectangle::Contains(int px, int py) const {
   // An empty rectangle at INT_MIN has its saturated edge on its own corner,
   // which the edges alone would take for one pixel.
   return w > 0 && h > 0 && px >= x && px <= brx && py >= y && py <= bry;
}

void Rectangle::MoveBy(int dx, int dy) {
   SetPos(SaturateToInt(static_cast<long long>(x) + dx), SaturateToInt(static_cast<long long>(y) + dy));
}

void Rectangle::Draw(BITMAP* bmp, int color) const {
   rect(bmp, x, y, brx, bry, color);
}

void Rectangle::Fill(BITMAP* bmp, int color) const {
   rectfill(bmp, x, y, brx, bry, color);
}

std::vector<Rectangle*> Rectangle::BoundingRectangles() const {
   return {new Rectangle(*this)};
}

AreaBase* Rectangle::Clone() const {
   return new Rectangle(x, y, w, h);
}

void Rectangle::SetPos(int new_x, int new_y) {
   x = new_x;
   y = new_y;
   UpdateEdges();
}

void Rectangle::SetCenterPos(int cx, int cy) {
   SetPos(SaturateToInt(static_cast<long long>(cx) - w / 2), SaturateToInt(static_cast<long long>(cy) - h / 2));
}

void Rectangle::SetDimensions(int new_w, int new_h) {
   w = new_w;
   h = new_h;
   UpdateEdges();
}

void Rectangle::SetArea(int new_x, int new_y, int new_w, int new_h) {
   x = new_x;
   y = new_y;
   w = new_w;
   h = new_h;
   UpdateEdges();
}

void Rectangle::SetCorners(int x1, int y1, int x2, int y2) {
   x = std::min(x1, x2);
   y = std::min(y1, y2);
   brx = std::max(x1, x2);
   bry = std::max(y1, y2);
   w = SaturateToInt(static_cast<long long>(brx) - x + 1);
   h = SaturateToInt(static_cast<long long>(bry) - y + 1);
}

void Rectangle::MoveCorner(int corner, int px, int py) {
   int left = x, top = y, right = brx, bottom = bry;
   switch (corner) {
      case 0: left = px; top = py; break;
      case 1: right = px; top = py; break;
      case 2: right = px; bottom = py; break;
      case 3: left = px; bottom = py; break;
      default: return;
   }
   SetCorners(left, top, right, bottom);
}

void Rectangle::GetClipRect(BITMAP* bmp) {
   // Allegro keeps cr and cb one past the last pixel inside the clip.
   x = bmp->cl;
   y = bmp->ct;
   w = bmp->cr - bmp->cl;
   h = bmp->cb - bmp->ct;
   UpdateEdges();
}

void Rectangle::SetClipRect(BITMAP* bmp) const {
   set_clip_rect(bmp, x, y, brx, bry);
}

std::ostream& operator<<(std::ostream& os, const Rectangle& r) {
   os << "(x,y,brx,bry,w,h) = " << "(" << r.x << "," << r.y << "," << r.brx << "," << r.bry << ","
      << r.w << "," << r.h << ")";
   return os;
}

ClipScope::ClipScope(BITMAP* bmp, const Rectangle& clip) : target(bmp) {
   saved.GetClipRect(target);
   // Only ever narrow the clip in force: a widget's own clip must not let it
   // draw past the clip its container set around it.
   const int left = std::max(clip.x, saved.x);
   const int top = std::max(clip.y, saved.y);
   const int right = std::min(clip.brx, saved.brx);
   const int bottom = std::min(clip.bry, saved.bry);
   if (left > right || top > bottom) {
      // Allegro keeps at least one column and row of a clip that lies past
      // the bitmap's edge; this one is empty wherever it lies.
      set_clip_rect(target, 0, 0, -1, -1);
   } else {
      set_clip_rect(target, left, top, right, bottom);
   }
}

ClipScope::~ClipScope() {
   saved.SetClipRect(target);
}

void FreeRectangles(std::vector<Rectangle*>& list) {
   for (Rectangle* r : list) {
      delete r;
   }
   list.clear();
}
