#include "dialogs/GfxModeDialog.h"

#include <algorithm>
#include <utility>

#include "core/FontUtility.h"
#include "core/input/Input.h"
#include "core/input/InputGroup.h"

void GfxModeDialogStaticInit() {
   if (TOPIC_GFX_MODE_DIALOG == 0) {
      TOPIC_GFX_MODE_DIALOG = NextFreeTopicId();
   }
}

namespace {

// Okay and Cancel answer only to the mouse. Their groups never fire, as no
// keyboard event carries the key code 0, and Enter or Space, which a button
// answers only while it has the focus, never reach them either: the dialog
// hands its focus to no child, and its children sit in no container that
// could give them one.
InputGroup NeverFiring() {
   return InputGroup(Input(INPUT_KEYBOARD, INPUT_PRESS, 0));
}

// Allegro's answer for the driver, or unknown while Allegro is not up: it
// looks the driver up through the system driver and crashes without one.
int GfxModeType(int driver) {
   if (system_driver == nullptr) {
      return GFX_TYPE_UNKNOWN;
   }
   return get_gfx_mode_type(driver);
}

const char* ModeTypeText(int type) {
   if (!(type & GFX_TYPE_DEFINITE)) {
      return "Indefinite";
   }
   if (type & GFX_TYPE_WINDOWED) {
      return "Windowed";
   }
   if (type & GFX_TYPE_FULLSCREEN) {
      return "Fullscreen";
   }
   return "";
}

}  // namespace

GfxModeDialog::GfxModeDialog(std::string dialog_name, int driver, int w, int h, int depth,
                             FONT* dialog_font, GfxModeFilter mode_filter, Rectangle dialog_area,
                             unsigned int dialog_flags)
   : WidgetBase(std::move(dialog_name), nullptr, dialog_area, dialog_flags),
     font(ChosenFont(dialog_font)),
     titletext(name + "-titletext", "Select a graphics mode", font, ALIGN_CENTER, ALIGN_TOP, 0, 0,
               DEFAULT_WIDGET_FLAGS),
     drivertext(name + "-drivertext", "Driver", font, ALIGN_LEFT, ALIGN_TOP, 0, 0,
                DEFAULT_WIDGET_FLAGS),
     restext(name + "-restext", "Resolution", font, ALIGN_LEFT, ALIGN_TOP, 0, 0,
             DEFAULT_WIDGET_FLAGS),
     infotext(name + "-infotext", "", font, ALIGN_RIGHT, ALIGN_TOP, 0, 0, DEFAULT_WIDGET_FLAGS),
     cdtext(name + "-cdtext", "Color Depth", font, ALIGN_LEFT, ALIGN_TOP, 0, 0,
            DEFAULT_WIDGET_FLAGS),
     modebox(name + "-modebox", font, false, Rectangle(0, 0, 58, 58), DEFAULT_WIDGET_FLAGS),
     resbox(name + "-resbox", font, false, Rectangle(0, 0, 58, 58), DEFAULT_WIDGET_FLAGS),
     cdbox(name + "-cdbox", font, false, Rectangle(0, 0, 58, 58), DEFAULT_WIDGET_FLAGS),
     okaybtn(name + "-okaybtn", RECTANGLE_BTN, SPRING_BTN, font, "Okay", NeverFiring(),
             Rectangle(0, 0, 0, 0), DEFAULT_WIDGET_FLAGS | ALLOW_CLOSE),
     cancelbtn(name + "-cancelbtn", RECTANGLE_BTN, SPRING_BTN, font, "Cancel", NeverFiring(),
               Rectangle(0, 0, 0, 0), DEFAULT_WIDGET_FLAGS | ALLOW_CLOSE),
     modes(),
     initial_mode(driver, w, h, depth),
     current_mode(driver, w, h, depth),
     filter(nullptr),
     widgets{&titletext, &drivertext, &restext, &infotext, &cdtext,
             &modebox,   &resbox,     &cdbox,   &okaybtn,  &cancelbtn},
     part_focus(*this, {&modebox, &resbox, &cdbox, &okaybtn, &cancelbtn}, &modebox) {
   for (WidgetBase* child : widgets) {
      child->parent = this;
      child->UseColorset(&wc);
   }
   SetMinWidth(AbsMinWidth());
   SetMinHeight(AbsMinHeight());
   if (area.w < minw || area.h < minh) {
      SetDrawDimensions(std::max(area.w, minw), std::max(area.h, minh));
   }
   ResetPositions();
   ResetModeList(mode_filter);
}

GfxModeDialog::~GfxModeDialog() = default;

// ----------------------------------------------------------------- layout

int GfxModeDialog::MinWidthForFont(FONT* f) {
   // Two columns of at least 58 pixels and eleven blanks, 10 apart and 10
   // from the sides.
   return std::max(22 * text_length(ChosenFont(f), " ") + 30, 146);
}

int GfxModeDialog::MinHeightForFont(FONT* f) {
   // Eight text lines and two lists of at least 58 pixels.
   return 8 * text_height(ChosenFont(f)) + 126;
}

int GfxModeDialog::AbsMinWidth() {
   return MinWidthForFont(font);
}

int GfxModeDialog::AbsMinHeight() {
   return MinHeightForFont(font);
}

// Drivers top left with the depths under them, sizes top right with Okay and
// Cancel under them, each button as high as the gaps above, between and
// below the two.
void GfxModeDialog::ResetPositions() {
   const int x = area.x;
   const int y = area.y;
   const int w = area.w;
   const int h = area.h;
   const int th = text_height(font);
   const int half = (w - 30) / 2;
   const int lh = (h - 8 * th - 10) / 2;
   const int b = (h - 4 * th - lh) / 5;
   const int left = x + 10;
   const int right = x + half + 20;
   const int lists_top = y + 4 * th;
   const int below_lists = lists_top + lh;

   titletext.SetTextPos(x + w / 2, y + th / 2);
   drivertext.SetTextPos(left, y + (5 * th) / 2);
   restext.SetTextPos(right, y + (5 * th) / 2);
   infotext.SetTextPos(x + half + 10, below_lists + th / 2);
   cdtext.SetTextPos(left, below_lists + th + th / 2);
   modebox.SetArea(left, lists_top, half, lh);
   resbox.SetArea(right, lists_top, half, lh);
   cdbox.SetArea(left, y + 8 * th + lh, half, lh);
   okaybtn.SetArea(right, below_lists + b, half, b);
   cancelbtn.SetArea(right, below_lists + 3 * b, half, b);
}

// ------------------------------------------------------------ mode lists

void GfxModeDialog::ResetModeList(GfxModeFilter mode_filter) {
   filter = mode_filter;
   modes = BuildModeList();
   FilterModes(modes, filter);
   modebox.ClearList();
   resbox.ClearList();
   cdbox.ClearList();
   current_mode = initial_mode;
   if (!modes.empty()) {
      ResetDriverList();
   } else {
      ResetInfoText();
   }
}

// Each selection below runs the box's step in QueueUserMessage before it
// returns, so the later lists are already refilled once; the reset that
// follows finds the same selections.
void GfxModeDialog::ResetDriverList() {
   modebox.SetList(DriversIn(modes));
   const GfxMode driver{current_mode.driver};
   if (modebox.HasItem(driver)) {
      modebox.SelectItem(driver);
   } else {
      modebox.SetSelectedIndex(0);
      current_mode.driver = modebox.GetSelection().driver;
   }
   ResetResolutionList();
}

void GfxModeDialog::ResetResolutionList() {
   resbox.SetList(ResolutionsFor(modes, current_mode.driver));
   const GfxResolution size{current_mode.w, current_mode.h};
   if (resbox.HasItem(size)) {
      resbox.SelectItem(size);
   } else {
      resbox.SetSelectedIndex(0);
      const GfxResolution first = resbox.GetSelection();
      current_mode.w = first.w;
      current_mode.h = first.h;
   }
   ResetColorDepthList();
}

void GfxModeDialog::ResetColorDepthList() {
   cdbox.SetList(ColorDepthsFor(modes, current_mode.driver, current_mode.w, current_mode.h));
   const GfxColorDepth depth{current_mode.depth};
   if (cdbox.HasItem(depth)) {
      cdbox.SelectItem(depth);
   } else {
      cdbox.SetSelectedIndex(0);
      current_mode.depth = cdbox.GetSelection().depth;
   }
}

void GfxModeDialog::ResetInfoText() {
   if (modes.empty()) {
      infotext.SetText("");
      return;
   }
   infotext.SetText(ModeTypeText(GfxModeType(current_mode.driver)));
}

// A click past the last row of a list leaves it with no row selected, while
// current_mode keeps the choice (see QueueUserMessage). Only once the click
// is over may the row be selected again: in the middle of it the box would
// end up with two rows selected.
void GfxModeDialog::ShowCurrentMode() {
   if (modes.empty()) {
      return;
   }
   if (!modebox.AnySelected()) {
      modebox.SelectItem(GfxMode{current_mode.driver});
   }
   if (!resbox.AnySelected()) {
      resbox.SelectItem(GfxResolution{current_mode.w, current_mode.h});
   }
   if (!cdbox.AnySelected()) {
      cdbox.SelectItem(GfxColorDepth{current_mode.depth});
   }
}

// ---------------------------------------------------------------- messages

void GfxModeDialog::QueueUserMessage(const WidgetMsg& msg) {
   // A list box reports every selection step, also the cleared selection in
   // the middle of a click and a click past its last row. Read then, the box
   // would give the zero value and wipe out the user's choice (and through
   // the refills, the choices after it), so those steps are passed over.
   if (msg == WidgetMsg(&modebox, TOPIC_LISTBOX, LISTBOX_SELECTION_CHANGED)) {
      if (modebox.AnySelected()) {
         current_mode.driver = modebox.GetSelection().driver;
         ResetInfoText();
         ResetResolutionList();
      }
      return;
   }
   if (msg == WidgetMsg(&resbox, TOPIC_LISTBOX, LISTBOX_SELECTION_CHANGED)) {
      if (resbox.AnySelected()) {
         const GfxResolution size = resbox.GetSelection();
         current_mode.w = size.w;
         current_mode.h = size.h;
         ResetColorDepthList();
      }
      return;
   }
   if (msg == WidgetMsg(&cdbox, TOPIC_LISTBOX, LISTBOX_SELECTION_CHANGED)) {
      if (cdbox.AnySelected()) {
         current_mode.depth = cdbox.GetSelection().depth;
      }
      return;
   }
   if (msg == WidgetMsg(&okaybtn, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED)) {
      QueueUserMessage(WidgetMsg(this, TOPIC_GFX_MODE_DIALOG, GFX_MODE_OKAYED));
      return;
   }
   if (msg == WidgetMsg(&cancelbtn, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED)) {
      QueueUserMessage(WidgetMsg(this, TOPIC_GFX_MODE_DIALOG, GFX_MODE_CANCELLED));
      return;
   }
   WidgetBase::QueueUserMessage(msg);
}

// ---------------------------------------------------- per-frame fan-outs

template <typename Step>
WidgetMsg GfxModeDialog::ChildBits(Step step) {
   int bits = DIALOG_OKAY;
   for (WidgetBase* child : widgets) {
      bits |= step(child).msgs;
      if (child->flags & NEEDS_BG_REDRAW) {
         SetBgRedrawFlag();
      }
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

template <typename Step>
bool GfxModeDialog::AllChildren(Step step) {
   bool all = true;
   for (WidgetBase* child : widgets) {
      all = step(child) && all;
   }
   return all;
}

WidgetMsg GfxModeDialog::Update(double tsec) {
   return ChildBits([tsec](WidgetBase* child) { return child->Update(tsec); });
}

WidgetMsg GfxModeDialog::CheckInputs(int msx, int msy) {
   // Escape is Cancel's click, as long as Cancel could be clicked; it
   // closes as that click does, before any part acts on the same frame.
   if (part_focus.KeysReachParts() && cancelbtn.HasFlags(ENABLED | VISIBLE) &&
       Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_ESC)) {
      QueueUserMessage(WidgetMsg(&cancelbtn, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED));
      const int close = (cancelbtn.flags & ALLOW_CLOSE) ? DIALOG_CLOSE : 0;
      return WidgetMsg(this, TOPIC_DIALOG, close | DIALOG_REDRAW_ME | DIALOG_INPUT_USED);
   }
   WidgetMsg answer = ChildBits([msx, msy](WidgetBase* child) { return child->CheckInputs(msx, msy); });
   ShowCurrentMode();
   answer.msgs |= part_focus.CheckInputs(msx, msy, answer.msgs);
   return answer;
}

// No background of our own: what lies under a label whose text changed is
// the container's, and the label has the container repaint it.
void GfxModeDialog::DisplayOn(BITMAP* bmp, int x, int y) {
   Rectangle clip = area;
   clip.MoveBy(x, y);
   ClipScope scope(bmp, clip);
   for (WidgetBase* child : widgets) {
      child->DisplayOn(bmp, x, y);
   }
   part_focus.DrawMark(bmp, x, y);
   // Drawn: a later request must reach the container again (a request
   // still pending marks nothing dirty), or a focus mark left behind would
   // never be painted over.
   ClearRedrawFlag();
}

bool GfxModeDialog::Init() {
   return AllChildren([](WidgetBase* child) { return child->Init(); });
}

bool GfxModeDialog::Ready() {
   return AllChildren([](WidgetBase* child) { return child->Ready(); });
}

bool GfxModeDialog::Shutdown() {
   return AllChildren([](WidgetBase* child) { return child->Shutdown(); });
}

// ----------------------------------------------------------------- colours

void GfxModeDialog::SetColors(const WidgetColorset& colors) {
   WidgetBase::SetColors(colors);
   for (WidgetBase* child : widgets) {
      child->SetColors(colors);
   }
   SetRedrawFlag();
}

void GfxModeDialog::UseColorset(WidgetColorset* colorset) {
   WidgetBase::UseColorset(colorset);
   for (WidgetBase* child : widgets) {
      child->UseColorset(colorset);
   }
   SetRedrawFlag();
}

void GfxModeDialog::UseWidgetColorset() {
   WidgetBase::UseWidgetColorset();
   for (WidgetBase* child : widgets) {
      child->UseColorset(&wc);
   }
   SetRedrawFlag();
}

void GfxModeDialog::DropHeldInput() {
   for (WidgetBase* child : widgets) {
      child->DropHeldInput();
   }
}

void GfxModeDialog::SetFocusState(bool state) {
   const bool gained = state && !(flags & HASFOCUS);
   WidgetBase::SetFocusState(state);
   part_focus.OwnerFocusChanged(gained);
}

void GfxModeDialog::SetEnabledState(bool state) {
   WidgetBase::SetEnabledState(state);
   part_focus.OwnerShownOrEnabledChanged();
}

void GfxModeDialog::SetVisibilityState(bool state) {
   WidgetBase::SetVisibilityState(state);
   part_focus.OwnerShownOrEnabledChanged();
}
