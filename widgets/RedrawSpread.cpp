#include "widgets/RedrawSpread.h"

RedrawSpread::RedrawSpread(const std::vector<WidgetBase*>& drawlist)
   : members(drawlist), places(PlacesOf(drawlist)), grid(places), spread_flags(drawlist.size(), 0) {
   for (size_t i = 0; i < members.size(); ++i) {
      if (!(members[i]->flags & NEEDS_REDRAW)) {
         grid.Insert(static_cast<int>(i), places[i]);
      }
   }
}

std::vector<Rectangle> RedrawSpread::PlacesOf(const std::vector<WidgetBase*>& list) {
   std::vector<Rectangle> drawn;
   drawn.reserve(list.size());
   for (WidgetBase* w : list) {
      drawn.push_back(w->DrawnArea());
   }
   return drawn;
}

void RedrawSpread::FlagMembersOver(const Rectangle& r) {
   found.clear();
   grid.Find(r, found);
   for (int i : found) {
      Flag(i);
   }
}

void RedrawSpread::SpreadFrom(size_t k) {
   waiting.push_back(k);
   Spread();
}

void RedrawSpread::SpreadFromEveryMember() {
   waiting.clear();
   for (size_t k = 0; k < members.size(); ++k) {
      waiting.push_back(k);
   }
   Spread();
}

// A member flagged keeps the flag for the rest of the pass: it leaves the
// grid, and nothing finds it again. One that asked for a redraw and kept
// no flag (a widget of the program's own may) is asked again whenever the
// redraw reaches it, as every member not flagged is.
void RedrawSpread::Flag(int i) {
   const size_t at = static_cast<size_t>(i);
   WidgetBase* w = members[at];
   if (!(w->flags & NEEDS_REDRAW)) {
      w->SetRedrawFlag();
   }
   if (w->flags & NEEDS_REDRAW) {
      grid.Erase(i, places[at]);
   }
   waiting.push_back(at);
}

void RedrawSpread::Spread() {
   std::vector<int> nearby;
   while (!waiting.empty()) {
      const size_t k = waiting.back();
      waiting.pop_back();
      WidgetBase* w = members[k];
      const unsigned int f = w->flags & (NEEDS_REDRAW | NEEDS_BG_REDRAW);
      // A hidden member is never drawn, so its redraw flags never clear:
      // were it to spread them, it would redraw its neighbours in every
      // pass. Nothing needs it to: hiding made its area dirty, which brings
      // back what it covered.
      if (!(w->flags & VISIBLE) || (f & ~spread_flags[k]) == 0) {
         continue;
      }
      spread_flags[k] |= f;
      nearby.clear();
      grid.Find(places[k], nearby);
      for (int i : nearby) {
         const size_t at = static_cast<size_t>(i);
         if (((f & NEEDS_BG_REDRAW) && at < k) || ((f & NEEDS_REDRAW) && at > k)) {
            Flag(i);
         }
      }
   }
}
