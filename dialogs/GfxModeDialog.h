#ifndef DIALOGS_GFXMODEDIALOG_H
#define DIALOGS_GFXMODEDIALOG_H

#include <list>
#include <string>
#include <vector>

#include <allegro.h>

#include "core/setup/GfxModeHandler.h"
#include "dialogs/GfxModeLists.h"
#include "dialogs/PartFocus.h"
#include "dialogs/TypedListBox.h"
#include "widgets/Button.h"
#include "widgets/TextWidget.h"

// Makes sure the mode table and the dialog's topic id are in place. Both are
// set before main (the table is constant data, the id is taken with every
// other topic's), so this changes nothing then; it may be called any number
// of times.
void GfxModeDialogStaticInit();

// Picks a graphics mode from three linked lists: the drivers, the sizes the
// selected driver offers and the depths offered for that driver and size,
// with a line telling whether the driver is windowed or fullscreen. Picking
// in one list refreshes the lists after it and keeps the earlier choice
// wherever it is still offered. Okay and Cancel leave as GFX_MODE_OKAYED and
// GFX_MODE_CANCELLED on TOPIC_GFX_MODE_DIALOG; GetMode gives the choice. The
// children are laid out once, by the constructor.
//
// The keys go to one part at a time (PartFocus): the driver list at first,
// then as Tab and Shift+Tab walk the three lists and the two buttons, or to
// the part last clicked. Escape does what a click on Cancel does.
class GfxModeDialog : public WidgetBase {
public:
   FONT* font;  // not owned
   TextWidget titletext;
   TextWidget drivertext;
   TextWidget restext;
   TextWidget infotext;
   TextWidget cdtext;
   TypedListBox<GfxMode> modebox;
   TypedListBox<GfxResolution> resbox;
   TypedListBox<GfxColorDepth> cdbox;
   Button okaybtn;
   Button cancelbtn;
   std::list<GfxModeData> modes;
   GfxModeData initial_mode;
   GfxModeData current_mode;
   GfxModeFilter filter;
   std::vector<WidgetBase*> widgets;  // the ten children above, in drawing and input order

   GfxModeDialog(std::string name, int driver, int w, int h, int depth, FONT* font,
                 GfxModeFilter filter, Rectangle area, unsigned int flags);
   ~GfxModeDialog() override;

   GfxModeData GetMode() const { return current_mode; }

   void ResetModeList(GfxModeFilter filter);
   void ResetDriverList();
   void ResetResolutionList();
   void ResetColorDepthList();
   void ResetInfoText();
   void ResetPositions();

   static int MinWidthForFont(FONT* f);
   static int MinHeightForFont(FONT* f);

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   bool Init() override;
   bool Ready() override;
   bool Shutdown() override;
   void QueueUserMessage(const WidgetMsg& msg) override;
   void SetColors(const WidgetColorset& colors) override;
   void UseColorset(WidgetColorset* colorset) override;
   void UseWidgetColorset() override;
   int AbsMinWidth() override;
   int AbsMinHeight() override;
   void DropHeldInput() override;
   void SetEnabledState(bool state) override;
   void SetVisibilityState(bool state) override;
   void SetFocusState(bool state) override;

   // The part that has the focus while the dialog has it.
   WidgetBase* FocusedPart() const { return part_focus.Focused(); }

private:
   PartFocus part_focus;

   // Selects the rows of current_mode in any list left without a selection.
   void ShowCurrentMode();
   // Runs step on every child in order and returns the OR of their message
   // bits; a child that wants its background repainted asks it of the dialog.
   template <typename Step>
   WidgetMsg ChildBits(Step step);
   // Runs step on every child, on all of them even after a false; true when
   // every one was true.
   template <typename Step>
   bool AllChildren(Step step);
};

#endif
