#include "support/KeyBuffer.h"

#include <cctype>
#include <deque>

#include <allegro.h>

namespace keybuffer {

namespace {

std::deque<int>& Queue() {
   static std::deque<int> queue;
   return queue;
}

int HookKeypressed() {
   return Queue().empty() ? 0 : 1;
}

int HookReadkey() {
   if (Queue().empty()) {
      return 0;
   }
   const int k = Queue().front();
   Queue().pop_front();
   return k;
}

int ScancodeOf(char c) {
   const unsigned char u = static_cast<unsigned char>(c);
   if (std::isalpha(u)) {
      return KEY_A + (std::tolower(u) - 'a');
   }
   if (std::isdigit(u)) {
      return KEY_0 + (u - '0');
   }
   if (c == ' ') {
      return KEY_SPACE;
   }
   return 0;
}

}  // namespace

void Install() {
   static bool installed = false;
   if (!installed) {
      install_keyboard_hooks(HookKeypressed, HookReadkey);
      installed = true;
   }
   Clear();
}

void Push(int scancode, int character) {
   Queue().push_back((scancode << 8) | (character & 0xff));
}

void Type(const std::string& chars) {
   for (char c : chars) {
      Push(ScancodeOf(c), static_cast<unsigned char>(c));
   }
}

int Pending() {
   return static_cast<int>(Queue().size());
}

void Clear() {
   Queue().clear();
}

}  // namespace keybuffer
