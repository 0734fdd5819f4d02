#ifndef WIDGETS_TABGROUP_H
#define WIDGETS_TABGROUP_H

#include <string>
#include <utility>

#include "widgets/WidgetBase.h"

// A widget that keeps its own focus order. The container knows it only by
// its type: it hands such members its focus style.
class TabGroup : public WidgetBase {
public:
   explicit TabGroup(std::string name) : WidgetBase(std::move(name)) {}
   TabGroup(std::string name, Rectangle area, unsigned int flags) : WidgetBase(std::move(name), area, flags) {}

   virtual void SetFocusStyle(int style) = 0;
};

#endif
