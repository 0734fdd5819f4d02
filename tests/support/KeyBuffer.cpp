#include "support/KeyBuffer.h"

#include <cctype>
#include <utility>
#include <vector>

#include <allegro.h>

namespace keybuffer {

namespace {

// Asked only while Allegro's buffer is empty.
int HookKeypressed() {
   return 0;
}

int HookReadkey() {
   return 0;
}

int ScancodeOf(int c) {
   if (c > 0x7f) {
      return 0;
   }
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
   install_keyboard_hooks(HookKeypressed, HookReadkey);
   Clear();
}

void Uninstall() {
   install_keyboard_hooks(nullptr, nullptr);
}

void Push(int scancode, int character) {
   simulate_ukeypress(character, scancode);
}

void Type(const std::string& utf8) {
   // Allegro's text routines use UTF-8 here, so they decode it too.
   const char* p = utf8.c_str();
   for (int c = ugetxc(&p); c != 0; c = ugetxc(&p)) {
      Push(ScancodeOf(c), c);
   }
}

int Pending() {
   // Allegro tells only whether its buffer is empty: read it out and put
   // every key back in order.
   std::vector<std::pair<int, int>> keys;
   while (keypressed()) {
      int scancode = 0;
      const int c = ureadkey(&scancode);
      if (c == 0 && scancode == 0) {
         break;  // no hooks: nothing can be read (and no such key is ever queued)
      }
      keys.emplace_back(scancode, c);
   }
   for (const auto& k : keys) {
      Push(k.first, k.second);
   }
   return static_cast<int>(keys.size());
}

void Clear() {
   clear_keybuf();
}

}  // namespace keybuffer
