/*
 * Tests for WidgetMsg: equality compares sender, topic and message together, the built-in topic
 * ids are distinct, non-zero and already taken, EMPTY_MESSAGE is a named message, and streaming a
 * message prints its sender's address and name with readable topic and message names. The last
 * test swaps in a global name-lookup hook, which must be cleared with nullptr afterwards so that
 * later prints use the built-in names again.
 */
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HeadlessAllegro.h"
#include "support/ProbeWidget.h"
#include "widgets/WidgetMsg.h"

namespace {

// The 24 built-in topics, used by the id test to check they are distinct and that the next free id
// lies just above the largest of them.
std::vector<unsigned int> AllTopicIds() {
   return {TOPIC_DIALOG,        TOPIC_GUI,          TOPIC_BUTTON_WIDGET,   TOPIC_RADIO_BUTTON,
           TOPIC_SCROLLER,      TOPIC_SCROLLBAR,    TOPIC_SLIDER,          TOPIC_TEXT_INPUT,
           TOPIC_MINIMIZE_BUTTON, TOPIC_CLOSE_BUTTON, TOPIC_TITLE_BAR,     TOPIC_CAMERA,
           TOPIC_ZOOM_CAMERA,   TOPIC_ANIMATION,    TOPIC_STATE_ANIMATION, TOPIC_BITMAP_VIEWER,
           TOPIC_DDL,           TOPIC_LISTBOX,      TOPIC_MENU_ITEM,       TOPIC_MENU,
           TOPIC_FOLDER_ITEM,   TOPIC_FOLDER_TREE,  TOPIC_FILE_SELECTOR,   TOPIC_GFX_MODE_DIALOG};
}

std::string Print(const WidgetMsg& msg) {
   std::ostringstream os;
   os << msg;
   return os.str();
}

// Builds the exact line the printer must produce, printing the pointer with the stream's own void*
// form so both sides format the address alike.
std::string Expected(const void* from, const std::string& sender, const std::string& topic,
                     const std::string& message) {
   std::ostringstream os;
   os << "WidgetMsg : From widget (" << from << ") , Name = " << sender << " , Topic = " << topic
      << " , Message = " << message;
   return os.str();
}

}  // namespace

TEST(WidgetMsg, DefaultMessageIsAllZero) {
   // A default message equals one with no sender, topic 0 and message 0.
   EXPECT_EQ(WidgetMsg(), WidgetMsg(nullptr, 0, 0));
}

TEST(WidgetMsg, MessagesDifferingInOneFieldAreUnequal) {
   StartHeadlessAllegro();
   ProbeWidget a("a");
   ProbeWidget b("b");
   // Each unequal message below differs from base in exactly one field: sender, then topic, then
   // message.
   const WidgetMsg base(&a, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
   EXPECT_EQ(base, WidgetMsg(&a, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED));
   EXPECT_NE(base, WidgetMsg(&b, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED));
   EXPECT_NE(base, WidgetMsg(&a, TOPIC_CAMERA, BUTTON_CLICKED));
   EXPECT_NE(base, WidgetMsg(&a, TOPIC_BUTTON_WIDGET, BUTTON_HELD));
}

TEST(WidgetMsg, TopicIdsAreDistinctNonZeroAndTakenBeforeMain) {
   const std::vector<unsigned int> ids = AllTopicIds();
   // ASSERT rather than EXPECT: a list that disagrees with this count would make the checks on the
   // largest id meaningless.
   ASSERT_EQ(ids.size(), 24u);
   std::set<unsigned int> distinct(ids.begin(), ids.end());
   EXPECT_EQ(distinct.size(), ids.size());
   EXPECT_EQ(distinct.count(0u), 0u);
   const unsigned int largest = *std::max_element(ids.begin(), ids.end());
   // Taking an id uses it up: the counter is put back so that the next run
   // of this test, in the same process, finds what the start left.
   const unsigned int counter = topic_counter;
   EXPECT_EQ(NextFreeTopicId(), largest + 1);
   topic_counter = counter;
}

TEST(WidgetMsg, EmptyMessageIsNoSenderDialogOkay) {
   EXPECT_EQ(EMPTY_MESSAGE, WidgetMsg(nullptr, TOPIC_DIALOG, DIALOG_OKAY));
   // A non-zero topic keeps EMPTY_MESSAGE unequal to a default-built WidgetMsg.
   EXPECT_NE(EMPTY_MESSAGE.topic, 0u);
}

struct PrintCase {
   unsigned int topic;
   int msgs;
   const char* topic_name;
   const char* message_name;
};

TEST(WidgetMsg, PrinterNamesTopicsAndMessages) {
   // 0x1A and 0x65 add up to 0x7F, so across these two cases each of the seven dialog flags prints
   // once as Y and once as N; 0 prints DIALOG_OKAY instead of the list. Values a topic has no name
   // for print UNKNOWN for buttons or "Unknown message" elsewhere, animations print any value as a
   // loop number, and an unregistered topic, 0 included, prints "Unknown topic".
   const std::vector<PrintCase> cases = {
      {TOPIC_DIALOG, 0, "TOPIC_DIALOG", "DIALOG_OKAY"},
      {TOPIC_DIALOG, 0x1A, "TOPIC_DIALOG",
       "DIALOG_CLOSE(N) , DIALOG_REDRAW_ME(Y) , DIALOG_REDRAW_ALL(N) , DIALOG_INPUT_USED(Y) , "
       "DIALOG_TAKE_FOCUS(Y) , DIALOG_DISABLED(N) , DIALOG_REMOVE_ME(N)"},
      {TOPIC_DIALOG, 0x65, "TOPIC_DIALOG",
       "DIALOG_CLOSE(Y) , DIALOG_REDRAW_ME(N) , DIALOG_REDRAW_ALL(Y) , DIALOG_INPUT_USED(N) , "
       "DIALOG_TAKE_FOCUS(N) , DIALOG_DISABLED(Y) , DIALOG_REMOVE_ME(Y)"},
      {TOPIC_BUTTON_WIDGET, BUTTON_TOGGLED, "TOPIC_BUTTON_WIDGET", "BUTTON_TOGGLED"},
      {TOPIC_BUTTON_WIDGET, 7, "TOPIC_BUTTON_WIDGET", "UNKNOWN"},
      {TOPIC_BUTTON_WIDGET, -1, "TOPIC_BUTTON_WIDGET", "UNKNOWN"},
      {TOPIC_TITLE_BAR, TITLE_SIGNAL_CLOSE, "TOPIC_TITLE_BAR", "TITLE_SIGNAL_CLOSE"},
      {TOPIC_DDL, DDL_SELECTION_CHANGED, "TOPIC_DDL", "DDL_SELECTION_CHANGED"},
      {TOPIC_BITMAP_VIEWER, BITMAP_VIEW_CHANGED, "TOPIC_BITMAP_VIEWER", "BITMAP_VIEW_CHANGED"},
      {TOPIC_GFX_MODE_DIALOG, GFX_MODE_CANCELLED, "TOPIC_GFX_MODE_DIALOG", "GFX_MODE_CANCELLED"},
      {TOPIC_ANIMATION, -1, "TOPIC_ANIMATION", "Loop number -1"},
      {TOPIC_ANIMATION, 12, "TOPIC_ANIMATION", "Loop number 12"},
      {TOPIC_STATE_ANIMATION, -1, "TOPIC_STATE_ANIMATION", "Finished queued animations"},
      {TOPIC_STATE_ANIMATION, 0, "TOPIC_STATE_ANIMATION", "Unknown message"},
      {TOPIC_MENU, 0, "Unknown topic", "Unknown message"},
      {0, 0, "Unknown topic", "Unknown message"},
      {100000, 0, "Unknown topic", "Unknown message"},
   };
   for (const PrintCase& c : cases) {
      SCOPED_TRACE(std::string(c.topic_name) + " / " + c.message_name);
      // With a null sender the printer writes "Null widget" as the name.
      EXPECT_EQ(Print(WidgetMsg(nullptr, c.topic, c.msgs)),
                Expected(nullptr, "Null widget", c.topic_name, c.message_name));
   }
}

TEST(WidgetMsg, PrinterNamesTheSender) {
   StartHeadlessAllegro();
   ProbeWidget quit("quitbtn");
   // A real sender is printed by its address and its given name.
   EXPECT_EQ(Print(WidgetMsg(&quit, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED)),
             Expected(&quit, "quitbtn", "TOPIC_BUTTON_WIDGET", "BUTTON_CLICKED"));
}

namespace {

// Names every topic and message and reports them found, so its names replace the built-in ones.
void NameEverything(unsigned int, int, std::string* topic_name, std::string* message_name, bool* found) {
   *topic_name = "MY_TOPIC";
   *message_name = "MY_MESSAGE";
   *found = true;
}

// Reports nothing found, so the printer keeps its own names.
void NameNothing(unsigned int, int, std::string*, std::string*, bool*) {}

}  // namespace

TEST(WidgetMsg, LookupHookReplacesBuiltInNamesWhenItFindsThem) {
   SetMessageNameLookup(NameEverything);
   const std::string found = Print(WidgetMsg(nullptr, TOPIC_DIALOG, 0));
   SetMessageNameLookup(NameNothing);
   const std::string not_found = Print(WidgetMsg(nullptr, TOPIC_DIALOG, 0));
   // Both strings are taken and the hook cleared before any check, so no later test prints through
   // a hook left set here.
   SetMessageNameLookup(nullptr);
   EXPECT_EQ(found, Expected(nullptr, "Null widget", "MY_TOPIC", "MY_MESSAGE"));
   EXPECT_EQ(not_found, Expected(nullptr, "Null widget", "TOPIC_DIALOG", "DIALOG_OKAY"));
}
