/*
 * Gtest fixtures and small helpers for widget tests. One fixture gives a headless setup with quiet
 * input; the other adds a probe widget that collects the messages sent upward.
 */
#include "support/WidgetFixtures.h"

#include "support/HeadlessAllegro.h"
#include "support/SyntheticInput.h"

void HeadlessInputTest::SetUp() {
   StartHeadlessAllegro();
   synthetic::ResetInput();
   // One step after the reset so the test starts after a frame that saw everything up.
   synthetic::Step();
}

void MessageSinkTest::SetUp() {
   HeadlessInputTest::SetUp();
   sink = new ProbeWidget("sink");
}

void MessageSinkTest::TearDown() {
   delete sink;
   sink = nullptr;
}

std::vector<WidgetMsg> MessageSinkTest::TakeSent() {
   // Copying and then clearing means each call returns only the messages received since the
   // previous call.
   std::vector<WidgetMsg> out = sink->received;
   sink->received.clear();
   return out;
}

std::vector<int> MessageSinkTest::TakeSent(unsigned int topic) {
   std::vector<int> out;
   for (const WidgetMsg& m : TakeSent()) {
      if (m.topic == topic) {
         out.push_back(m.msgs);
      }
   }
   return out;
}

std::vector<std::string> WidgetNames(const std::vector<WidgetBase*>& list) {
   std::vector<std::string> out;
   for (WidgetBase* w : list) {
      out.push_back(w->name);
   }
   return out;
}

InputGroup KeyPress(int code) {
   return InputGroup(Input(INPUT_KEYBOARD, INPUT_PRESS, code));
}

Point Center(const WidgetBase* w) {
   // Uses integer halves: an area at x 10 with width 5 gives x 12.
   return {w->area.x + w->area.w / 2, w->area.y + w->area.h / 2};
}
