#ifndef TESTS_SUPPORT_WIDGETFIXTURES_H
#define TESTS_SUPPORT_WIDGETFIXTURES_H

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/InputGroup.h"
#include "support/ProbeWidget.h"
#include "widgets/WidgetMsg.h"

// Headless Allegro, every key and button up and one empty frame stepped, so
// a widget test starts from input that reports nothing.
class HeadlessInputTest : public ::testing::Test {
protected:
   void SetUp() override;
};

// The same, with a probe parent that records what the widget under test
// sends upward.
class MessageSinkTest : public HeadlessInputTest {
protected:
   ProbeWidget* sink = nullptr;

   void SetUp() override;
   void TearDown() override;

   void Adopt(WidgetBase& w) { w.parent = sink; }

   // Every message received since the last call.
   std::vector<WidgetMsg> TakeSent();
   // The message bits on one topic received since the last call; messages
   // on other topics are dropped with them.
   std::vector<int> TakeSent(unsigned int topic);
};

// A group that holds in the frame in which key code goes down.
InputGroup KeyPress(int code);

struct Point {
   int x, y;
};

// The middle of a widget's area.
Point Center(const WidgetBase* w);

// The names of the widgets in a list, in its order.
std::vector<std::string> WidgetNames(const std::vector<WidgetBase*>& list);

#endif
