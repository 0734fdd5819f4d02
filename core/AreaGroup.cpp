/*
 * Forwards each area operation to every member in a vector, while a map from member to flag
 * records which members the group deletes. AddArea, RemoveArea and ClearAreas keep the vector and
 * the map holding the same members. Copying, assignment and Clone all go through CopyFrom, which
 * clears the group and then adds owned clones. TakeFrom swaps both containers instead, moving
 * ownership without cloning.
 */
#include "core/AreaGroup.h"

#include <algorithm>

#include "core/Rectangle.h"

AreaGroup::AreaGroup() : areas(), delete_when_removed() {}

AreaGroup::AreaGroup(const AreaGroup& other) : areas(), delete_when_removed() {
   CopyFrom(other);
}

AreaGroup& AreaGroup::operator=(const AreaGroup& other) {
   // Self-assignment does nothing, because CopyFrom returns early when handed this group.
   CopyFrom(other);
   return *this;
}

AreaGroup::~AreaGroup() {
   ClearAreas();
}

bool AreaGroup::Contains(int x, int y) const {
   for (const AreaBase* area : areas) {
      // An empty group contains no point, and the first member that contains the point ends the
      // search.
      if (area->Contains(x, y)) {
         return true;
      }
   }
   return false;
}

void AreaGroup::MoveBy(int dx, int dy) {
   for (AreaBase* area : areas) {
      area->MoveBy(dx, dy);
   }
}

void AreaGroup::Draw(BITMAP* bmp, int color) const {
   for (const AreaBase* area : areas) {
      area->Draw(bmp, color);
   }
}

void AreaGroup::Fill(BITMAP* bmp, int color) const {
   for (const AreaBase* area : areas) {
      area->Fill(bmp, color);
   }
}

std::vector<Rectangle*> AreaGroup::BoundingRectangles() const {
   std::vector<Rectangle*> all;
   for (const AreaBase* area : areas) {
      std::vector<Rectangle*> part = area->BoundingRectangles();
      // The caller owns every rectangle gathered, just as each member hands over its own.
      all.insert(all.end(), part.begin(), part.end());
   }
   return all;
}

AreaBase* AreaGroup::Clone() const {
   AreaGroup* copy = new AreaGroup();
   copy->CopyFrom(*this);
   return copy;
}

void AreaGroup::AddArea(AreaBase* area, bool delete_it) {
   if (!area) {
      return;
   }
   // The map is the membership test: a repeat add leaves the vector unchanged and only overwrites
   // the flag.
   if (delete_when_removed.find(area) == delete_when_removed.end()) {
      areas.push_back(area);
   }
   delete_when_removed[area] = delete_it;
}

void AreaGroup::RemoveArea(AreaBase* area) {
   auto entry = delete_when_removed.find(area);
   if (!area || entry == delete_when_removed.end()) {
      return;
   }
   if (entry->second) {
      delete area;
   }
   delete_when_removed.erase(entry);
   // Relies on the vector holding every area the map holds, which AddArea keeps true.
   areas.erase(std::find(areas.begin(), areas.end(), area));
}

void AreaGroup::ClearAreas() {
   for (AreaBase* area : areas) {
      if (delete_when_removed[area]) {
         delete area;
      }
   }
   areas.clear();
   delete_when_removed.clear();
}

void AreaGroup::TakeFrom(AreaGroup& other) {
   // Taking from oneself would clear the members first and lose them.
   if (&other == this) {
      return;
   }
   ClearAreas();
   areas.swap(other.areas);
   delete_when_removed.swap(other.delete_when_removed);
}

void AreaGroup::CopyFrom(const AreaGroup& other) {
   if (&other == this) {
      return;
   }
   ClearAreas();
   for (const AreaBase* area : other.areas) {
      AddArea(area->Clone(), true);
   }
}
