#ifndef TESTS_SUPPORT_MENUSCREEN_H
#define TESTS_SUPPORT_MENUSCREEN_H

#include <vector>

#include "support/WidgetFixtures.h"
#include "views/Menu.h"
#include "widgets/WidgetHandler.h"

// One step of a walk through open menus: a key pressed with the mouse
// resting, or the mouse moved onto an entry; then which rows of menu show
// the highlight.
struct MenuStep {
   const char* what;
   int key;
   const MenuItem* move_to;
   const Menu* menu;
   std::vector<bool> shown;
};

// Takes every message the root queued and returns those of menu entries, in
// order.
std::vector<WidgetMsg> TakeMenuChoices(WidgetHandler& gui);

// A root container over a 300 x 200 memory target, driven frame by frame as
// the program's loop drives it (input pass, then drawing), for tests of what
// a menu widget really shows. The member is taken from whatever parent it
// had and handed back to none when the screen goes.
class MenuScreen {
public:
   explicit MenuScreen(WidgetBase& member);
   ~MenuScreen();
   MenuScreen(const MenuScreen&) = delete;
   MenuScreen& operator=(const MenuScreen&) = delete;

   // One frame with the mouse resting at p and the given buttons down.
   void Frame(Point p, int buttons = 0);
   // A frame with the key down, then one with it up, the mouse resting at p.
   void Key(int code, Point p);
   // A press frame and a release frame at p.
   void Click(Point p);
   // A frame with the key down and the mouse at p with the given buttons
   // down, then one with the key and the buttons up: a key and a move or a
   // press of the mouse that reach the program in the same frame.
   void KeyWithMouse(int code, Point p, int buttons = 0);

   // For each item of the menu, whether its row on the buffer shows the
   // highlight band.
   std::vector<bool> Shown(const Menu& menu) const;

   // The buffer's pixels inside r, row by row.
   std::vector<int> Pixels(const Rectangle& r) const;
   // How many of the buffer's pixels inside r have the colour.
   int CountColor(const Rectangle& r, int color) const;

   // Puts a pixel where no member draws; only a repaint of the whole buffer
   // from the background covers it again.
   void MarkBuffer();
   bool RepaintedWhole() const;

   // Takes step with the mouse at mouse (moved when the step moves it) and
   // checks what the step's menu shows; unless may_repaint, the step must
   // not repaint the whole buffer.
   void CheckStep(const MenuStep& step, Point& mouse, bool may_repaint);

   BITMAP* target;
   WidgetHandler gui;

private:
   WidgetBase& member;
};

#endif
