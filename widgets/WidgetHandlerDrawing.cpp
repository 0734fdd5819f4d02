#include "widgets/WidgetHandler.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "core/ColorDepth.h"
#include "core/DirtyRectangles.h"
#include "core/Drawing.h"
#include "widgets/RedrawSpread.h"

// The dialog container's bitmaps, background, colours, geometry and drawing.

namespace {

// The depth of the screen; without one (headless) the library's current depth.
int ScreenDepth() {
   return screen ? bitmap_color_depth(screen) : get_color_depth();
}

// The parts of r outside hole: at most four bands, above, below, left and
// right of it.
std::vector<Rectangle> PartsOutside(const Rectangle& r, const Rectangle& hole) {
   std::vector<Rectangle> parts;
   if (!RectanglesOverlap(r, hole)) {
      parts.push_back(r);
      return parts;
   }
   if (r.y < hole.y) {
      parts.push_back(Rectangle(r.x, r.y, r.w, hole.y - r.y));
   }
   if (r.bry > hole.bry) {
      parts.push_back(Rectangle(r.x, hole.bry + 1, r.w, r.bry - hole.bry));
   }
   const int top = std::max(r.y, hole.y);
   const int bottom = std::min(r.bry, hole.bry);
   if (r.x < hole.x) {
      parts.push_back(Rectangle(r.x, top, hole.x - r.x, bottom - top + 1));
   }
   if (r.brx > hole.brx) {
      parts.push_back(Rectangle(hole.brx + 1, top, r.brx - hole.brx, bottom - top + 1));
   }
   return parts;
}

// Whether the places to repaint, each taken within the buffer, add up to
// its whole area or more.
bool DirtyPlacesFillTheBuffer(const std::list<Rectangle>& dirty, const BITMAP* buffer) {
   const long long whole = static_cast<long long>(buffer->w) * buffer->h;
   long long total = 0;
   for (const Rectangle& r : dirty) {
      const long long w = std::min<long long>(r.brx, buffer->w - 1) - std::max(r.x, 0) + 1;
      const long long h = std::min<long long>(r.bry, buffer->h - 1) - std::max(r.y, 0) + 1;
      if (w > 0 && h > 0) {
         total += w * h;
         if (total >= whole) {
            return true;
         }
      }
   }
   return false;
}

}  // namespace

// ---------------------------------------------------------------- bitmaps and background

bool WidgetHandler::SetupBitmapHandlers(int type, int memtype, int drawtype) {
   if (buffer.w == buffer_w && buffer.h == buffer_h && type == bg_type && memtype == buffer.memtype &&
       drawtype == buffer.drawtype) {
      return true;
   }
   bool ok = buffer.ReallocAndClear(ScreenDepth(), buffer_w, buffer_h, memtype, drawtype);
   if (ok) {
      cam.SetView(buffer.bmp, Rectangle(cam.view.x, cam.view.y, area.w, area.h));
      cam.SetDrawType(drawtype);
   }
   ok = SetBackgroundType(type) && ok;
   RetargetWidgets();
   SetBgRedrawFlag();
   if (parent) {
      parent->SetRedrawAllFlag();
   }
   return ok;
}

bool WidgetHandler::SetBufferDimensions(int w, int h) {
   buffer_w = std::max(w, area.w);
   buffer_h = std::max(h, area.h);
   if (buffer.bmp) {
      return SetupBitmapHandlers(bg_type, buffer.memtype, buffer.drawtype);
   }
   return true;
}

bool WidgetHandler::ChangeBitmapFormat(int color_depth, int memtype, int drawtype) {
   const Rectangle saved_view = cam.view;
   bool ok = buffer.Convert(color_depth, memtype, drawtype);
   if (ok) {
      ok = background.Convert(color_depth, memtype, drawtype);
   }
   if (buffer.bmp) {
      cam.SetView(buffer.bmp, saved_view);
   }
   RetargetWidgets();
   WidgetBase::SetColorDepth(color_depth);
   if (ok) {
      RepaintAfterDepthChange();
   }
   for (WidgetBase* w : wlist) {
      if (!w->SetColorDepth(color_depth)) {
         ok = false;
      }
   }
   return ok;
}

bool WidgetHandler::ChangeMemoryType(int memtype) {
   const Rectangle saved_view = cam.view;
   bool ok = buffer.Convert(buffer.cd, memtype, buffer.drawtype);
   if (ok) {
      ok = background.Convert(background.cd, memtype, background.drawtype);
   }
   if (buffer.bmp) {
      cam.SetView(buffer.bmp, saved_view);
   }
   RetargetWidgets();
   return ok;
}

bool WidgetHandler::SetColorDepth(int color_depth) {
   WidgetBase::SetColorDepth(color_depth);
   const Rectangle saved_view = cam.view;
   bool ok = background.Convert(color_depth, background.memtype, background.drawtype);
   if (ok) {
      ok = buffer.Convert(color_depth, buffer.memtype, buffer.drawtype);
   }
   if (buffer.bmp) {
      cam.SetView(buffer.bmp, saved_view);
   }
   RetargetWidgets();
   if (ok) {
      RepaintAfterDepthChange();
   }
   if (!mintitlebar.WidgetBase::SetColorDepth(color_depth)) {
      ok = false;
   }
   for (WidgetBase* w : wlist) {
      if (!w->SetColorDepth(color_depth)) {
         ok = false;
      }
   }
   return ok;
}

void WidgetHandler::FreeBitmaps() {
   background.Free();
   buffer.Free();
}

void WidgetHandler::RetargetWidgets() {
   for (WidgetBase* w : wlist) {
      w->SetDrawingTarget(buffer.bmp);
   }
}

bool WidgetHandler::SetBackgroundType(int type) {
   bg_type = type;
   const int depth = ScreenDepth();
   Color clear;
   switch (type) {
   case BG_COLOR:
      clear = (*wcols)[1];
      clear.SetColorDepth(depth);
      break;
   case BG_DEFAULT:
   case BG_MASK:
      clear = Color(0, 0, 0, 0, depth);
      clear.SetPacked(MaskColorForDepth(depth));
      break;
   default:
      // (0, 0, 0, 0) packs to 0 at every depth: the clear colour of types 3
      // and 4, and the packed 0 of an unknown type.
      clear = Color(0, 0, 0, 0, depth);
      break;
   }
   if (type != BG_IMAGE) {
      background_picture.Free();
      user_bg = nullptr;
   }
   background.clear_color = clear;
   const bool ok = background.ReallocAndClear(depth, buffer_w, buffer_h, buffer.memtype, SOLID);
   if (ok) {
      if (type == BG_DEFAULT) {
         DrawDefaultBackground();
      }
      if (user_bg) {
         SetBackgroundBitmap(user_bg);
      }
   }
   clear_background = true;
   return ok;
}

void WidgetHandler::SetBackgroundBitmap(BITMAP* bmp) {
   // The background is made again at every resize and depth change, long
   // after the program may have freed its picture: only the copy is ever
   // stretched. Given the copy itself (user_bg), it is stretched again.
   if (!background_picture.Take(bmp)) {
      return;
   }
   user_bg = background_picture.Bitmap();
   if (background.bmp) {
      background_picture.StretchOnto(background.bmp);
   }
   clear_background = true;
   bg_type = BG_IMAGE;
}

void WidgetHandler::DrawDefaultBackground() {
   BITMAP* bmp = background.bmp;
   if (bmp) {
      clear_to_color(bmp, bitmap_mask_color(bmp));
      const WidgetColorset& cols = *wcols;
      const Rectangle whole(0, 0, bmp->w, bmp->h);
      whole.RoundedFill(bmp, border_size, cols[1].color);
      whole.RoundedOutline(bmp, border_size, cols[3].color);
      const Rectangle inner(1, 1, bmp->w - 2, bmp->h - 2);
      inner.RoundedOutline(bmp, border_size - 1, cols[3].color);
   }
   clear_background = true;
   SetBgRedrawFlag();
}

void WidgetHandler::SetBorderRatio(double ratio) {
   border_ratio = std::min(1.0, std::max(0.0, ratio));
   border_size = static_cast<int>(border_ratio * (std::min(area.w, area.h) / 2));
   if (bg_type == BG_DEFAULT) {
      DrawDefaultBackground();
      titlebar.ResetPositions(false);
   }
}

void WidgetHandler::RefreshBackground() {
   if (bg_type == BG_COLOR && background.bmp) {
      clear_to_color(background.bmp, (*wcols)[1].color);
   } else if (bg_type == BG_MASK && background.bmp) {
      clear_to_color(background.bmp, background.clear_color.color);
   } else if (bg_type == BG_DEFAULT) {
      DrawDefaultBackground();
   } else if (bg_type == BG_IMAGE && background.bmp) {
      // From the copy at its own depth: the background converted to 8 bits
      // and back would keep only the palette's colours.
      background_picture.StretchOnto(background.bmp);
   }
}

void WidgetHandler::RepaintAfterDepthChange() {
   // A conversion carries pixels across by their colour, and no colour
   // becomes the 8-bit mask index 0 or comes from it as a deeper mask
   // colour: a see-through background would turn opaque. It is painted
   // again at the new depth, and the whole buffer from it.
   RefreshBackground();
   SetRedrawAllFlag();
}

// ---------------------------------------------------------------- colours

void WidgetHandler::SetWidgetColor(const int& index, int color) {
   if (index < 0 || index >= NUM_COLORSET_COLORS) {
      return;
   }
   wc[index].SetPacked(color);
   if (wcols == &wc) {
      SetRedrawAllFlag();
   }
   if (index == 1) {
      RefreshBackground();
   }
}

void WidgetHandler::UseColorset(WidgetColorset* colorset) {
   if (!colorset) {
      return;
   }
   wcols = colorset;
   mintitlebar.UseColorset(colorset);
   for (WidgetBase* w : wlist) {
      w->UseColorset(colorset);
   }
   RefreshBackground();
   SetRedrawAllFlag();
}

void WidgetHandler::SetColors(const WidgetColorset& colors) {
   WidgetBase::SetColors(colors);
   if (mintitlebar.wcols != &mintitlebar.wc) {
      mintitlebar.UseColorset(wcols);
   }
   for (WidgetBase* w : wlist) {
      if (w->wcols != &w->wc) {
         w->UseColorset(wcols);
      }
   }
   RefreshBackground();
   SetRedrawAllFlag();
}

// ---------------------------------------------------------------- geometry

void WidgetHandler::FinishResize() {
   cam.SetArea(0, 0, area.w, area.h);
   if (buffer.bmp) {
      SetupBitmapHandlers(bg_type, buffer.memtype, buffer.drawtype);
      // A shrink leaves the buffer as it was, so SetupBitmapHandlers changes
      // nothing; the view must still take the new size, or the picture would
      // be centred off the mouse translation.
      cam.SetView(buffer.bmp, Rectangle(cam.view.x, cam.view.y, area.w, area.h));
   }
   QueueUserMessage(WidgetMsg(this, TOPIC_GUI, GUI_RESIZED));
}

void WidgetHandler::MinimizedBarChanged() {
   SetBgRedrawFlag();
   // The bar's old place is nowhere on record: the parent repaints all.
   if (parent) {
      parent->SetRedrawAllFlag();
   }
}

void WidgetHandler::SetDrawPos(int x, int y) {
   if (!(flags & MOVEABLE)) {
      return;
   }
   if (minimized) {
      mintitlebar.SetDrawPos(x, y);
      MinimizedBarChanged();
      return;
   }
   WidgetBase::SetDrawPos(x, y);
   SetBgRedrawFlag();
}

void WidgetHandler::SetDrawDimensions(int w, int h) {
   if (!(flags & RESIZEABLE)) {
      return;
   }
   if (minimized) {
      mintitlebar.SetDrawDimensions(w, h);
      MinimizedBarChanged();
      return;
   }
   buffer_w = std::max(buffer_w, w);
   buffer_h = std::max(buffer_h, h);
   WidgetBase::SetDrawDimensions(w, h);
   FinishResize();
}

void WidgetHandler::SetArea(int x, int y, int w, int h) {
   const bool moveable = (flags & MOVEABLE) != 0;
   const bool resizeable = (flags & RESIZEABLE) != 0;
   if (moveable && !resizeable) {
      SetDrawPos(x, y);
      return;
   }
   if (resizeable && !moveable) {
      SetDrawDimensions(w, h);
      return;
   }
   if (!moveable) {
      return;
   }
   if (minimized) {
      mintitlebar.SetArea(x, y, w, h);
      MinimizedBarChanged();
      return;
   }
   buffer_w = std::max(buffer_w, w);
   buffer_h = std::max(buffer_h, h);
   WidgetBase::SetArea(x, y, w, h);
   FinishResize();
}

void WidgetHandler::SetArea(const Rectangle& r) {
   if (minimized) {
      mintitlebar.SetArea(r);
      MinimizedBarChanged();
      return;
   }
   SetArea(r.x, r.y, r.w, r.h);
}

// ---------------------------------------------------------------- redraw bookkeeping

void WidgetHandler::SetRedrawFlag() {
   // A see-through buffer asks the parent to repaint what lies behind it.
   if (BufferIsTransparent()) {
      WidgetBase::SetNeedsBgRedrawState(true);
   } else {
      WidgetBase::SetNeedsRedrawState(true);
   }
}

void WidgetHandler::SetNeedsRedrawState(bool state) {
   if (state && BufferIsTransparent()) {
      WidgetBase::SetNeedsBgRedrawState(true);
   } else {
      WidgetBase::SetNeedsRedrawState(state);
   }
}

void WidgetHandler::SetRedrawAllFlag() {
   clear_background = true;
   SetRedrawFlag();
}

void WidgetHandler::MakeAreaDirty(const Rectangle& r) {
   dirty.push_back(r);
   SetRedrawFlag();
}

void WidgetHandler::RepaintLeftPlaces() {
   // Walked by member, so that a pass costs what the members number and
   // makes nothing new while nothing changed.
   size_t still_there = 0;
   for (WidgetBase* w : drawlist) {
      auto noted = drawn_places.find(w);
      if (noted == drawn_places.end()) {
         continue;
      }
      const Rectangle was = noted->second;
      const bool shown = (w->flags & VISIBLE) != 0;
      if (shown && SameRectangle(w->DrawnArea(), was)) {
         ++still_there;
         continue;
      }
      MakeAreaDirty(was);
      drawn_places.erase(noted);
      if (shown) {
         // It may have gone clear of its old place, which alone would not
         // bring it back where it is now.
         w->SetRedrawFlag();
      }
   }
   if (drawn_places.size() == still_there) {
      return;
   }
   // The rest belong to members that have left.
   std::vector<const WidgetBase*> members(drawlist.begin(), drawlist.end());
   const std::less<const WidgetBase*> before;
   std::sort(members.begin(), members.end(), before);
   for (auto noted = drawn_places.begin(); noted != drawn_places.end();) {
      if (std::binary_search(members.begin(), members.end(), noted->first, before)) {
         ++noted;
      } else {
         MakeAreaDirty(noted->second);
         noted = drawn_places.erase(noted);
      }
   }
}

void WidgetHandler::MarkDirtyOverlaps() {
   RedrawSpread spread(drawlist);
   // A member's redraw request may append to dirty while we walk it; list
   // iterators stay valid and the new rectangles are visited too. Each
   // member is flagged at most once, so the walk ends.
   for (auto d = dirty.begin(); d != dirty.end(); ++d) {
      spread.FlagMembersOver(*d);
   }
   spread.SpreadFromEveryMember();
}

void WidgetHandler::CascadeRedraw(unsigned int k) {
   if (k >= drawlist.size()) {
      return;
   }
   RedrawSpread spread(drawlist);
   spread.SpreadFrom(k);
}

// ---------------------------------------------------------------- drawing

void WidgetHandler::DrawFocus() {
   if (!wfocus || !OwnsWidget(wfocus) || !buffer.bmp) {
      return;
   }
   BITMAP* bmp = buffer.bmp;
   const Rectangle a = wfocus->Area();
   // The mark lies on the member's border, and only the member's place is
   // repainted when it loses the focus or leaves: nothing may reach past it.
   // Allegro's rect between corners given the wrong way round (an area of
   // no or negative size, or the inner rectangle of a narrow one) draws
   // between them, outside the area.
   if (a.w <= 0 || a.h <= 0) {
      return;
   }
   ClipScope clip(bmp, a);
   const int c4 = (*wfocus->wcols)[4].color;
   const int c0 = (*wfocus->wcols)[0].color;
   const Rectangle inner(a.x + 1, a.y + 1, a.w - 2, a.h - 2);
   switch (focus_style) {
   case FOCUS_RECT:
      rect(bmp, a.x, a.y, a.brx, a.bry, c4);
      break;
   case FOCUS_DOUBLE_RECT:
      rect(bmp, a.x, a.y, a.brx, a.bry, c4);
      rect(bmp, a.x + 1, a.y + 1, a.brx - 1, a.bry - 1, c4);
      break;
   case FOCUS_DOTTED:
      a.DottedOutline(bmp, c4, true);
      a.DottedOutline(bmp, c0, false);
      break;
   case FOCUS_DOUBLE_DOTTED:
      a.DottedOutline(bmp, c4, true);
      a.DottedOutline(bmp, c0, false);
      inner.DottedOutline(bmp, c4, true);
      inner.DottedOutline(bmp, c0, false);
      break;
   default:
      break;
   }
}

void WidgetHandler::DrawMember(WidgetBase* w) {
   const Rectangle place = w->DrawnArea();
   const auto draw = [this, w] {
      w->DisplayOn(w->dest, 0, 0);
      if (w == wfocus) {
         DrawFocus();
      }
   };
   if (w->dest) {
      // Whatever a member draws past its place, its focus mark included,
      // would stay on screen: the handler repaints only that place when the
      // member changes or goes.
      ClipScope clip(w->dest, place);
      draw();
   } else {
      draw();
   }
   drawn_places[w] = place;
}

void WidgetHandler::DisplayOn(BITMAP* bmp, int x, int y) {
   RemoveQueuedWidgets();
   KeepDrawOrder();
   // Until SetupBitmapHandlers there is nothing to draw into or from.
   if ((flags & NEEDS_REDRAW) && !minimized && buffer.bmp) {
      const std::vector<WidgetBase*> order = drawlist;
      if (!clear_background) {
         RepaintLeftPlaces();
         // Places that add up to the whole buffer cost more to merge, repaint
         // one by one and redraw what lies over them than the whole does
         // (every member of a crowd moved, say): the whole is repainted.
         clear_background = DirtyPlacesFillTheBuffer(dirty, buffer.bmp);
      }
      if (clear_background) {
         if (background.bmp) {
            blit(background.bmp, buffer.bmp, 0, 0, 0, 0, background.bmp->w, background.bmp->h);
         }
         dirty.clear();
         drawn_places.clear();
         for (WidgetBase* w : order) {
            if (w->flags & VISIBLE) {
               DrawMember(w);
            }
         }
         clear_background = false;
      } else {
         MarkDirtyOverlaps();
         std::list<Rectangle> pending = dirty;
         dirty = ConsolidateRectangles(pending);
         if (background.bmp) {
            for (const Rectangle& r : dirty) {
               blit(background.bmp, buffer.bmp, r.x, r.y, r.x, r.y, r.w, r.h);
            }
         }
         dirty.clear();
         bool drawn_any = false;
         for (WidgetBase* w : order) {
            if (!(w->flags & VISIBLE)) {
               continue;
            }
            if ((w->flags & NEEDS_REDRAW) || ((w->flags & ALLOW_OVERLAP) && drawn_any)) {
               DrawMember(w);
               drawn_any = true;
            }
         }
      }
   }
   if (flags & VISIBLE) {
      if (minimized) {
         mintitlebar.DisplayOn(bmp, x, y);
      } else if (bmp) {
         cam.DisplayOn(bmp, x + area.x, y + area.y);
         DrawPopUpsOutsideView(bmp, x, y);
      }
   }
   ClearRedrawFlag();
}

void WidgetHandler::DrawPopUpsOutsideView(BITMAP* bmp, int x, int y) {
   Rectangle target_clip;
   target_clip.GetClipRect(bmp);
   const Rectangle shown(x + area.x, y + area.y, cam.view.w, cam.view.h);
   const int dx = x + area.x - cam.view.x;
   const int dy = y + area.y - cam.view.y;
   const std::vector<WidgetBase*> order = drawlist;
   for (WidgetBase* w : order) {
      if (!ShowsPopUp(w)) {
         continue;
      }
      Rectangle drawn = w->DrawnArea();
      drawn.MoveBy(dx, dy);
      for (const Rectangle& part : PartsOutside(drawn, shown)) {
         if (RectanglesOverlap(part, target_clip)) {
            ClipScope clip(bmp, part);
            w->DisplayOn(bmp, dx, dy);
         }
      }
   }
}

void WidgetHandler::SetCameraBlenderType(int type) {
   cam.SetBlenderType(type);
   SetBgRedrawFlag();
}
