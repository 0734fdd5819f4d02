#ifndef CORE_HOOKCHAIN_H
#define CORE_HOOKCHAIN_H

// One of the library's callbacks in one of Allegro's hook pointers
// (keyboard_lowlevel_callback, mouse_callback, keyboard_ucallback), among
// the program's own. Allegro keeps these pointers for the life of the
// process, across remove_keyboard and install_keyboard, and programs chain
// their callbacks the usual way: they keep the pointer they found and call
// it from their own. So when the library installs again, the pointer it
// finds may be a program's callback that already calls the library's: taking
// that as "the callback to call after ours" closes a loop, and the first
// key recurses until the stack runs out.
//
// The chain therefore keeps a stack of the pointers it found at each
// install where the hook did not already hold the library's callback, and
// the callback counts how deep it is nested on its own thread. At depth 0
// it forwards to the top of the stack, and each time the chain leads back
// to it, one entry further down: Library -> Program -> Library -> X calls
// each of them once. Past the bottom it returns, so no order of installs,
// removals and programs' chaining makes a loop. The library's own work is
// done at depth 0 only, and not after a removal that leaves a program's
// callback chained over the library's: the program still calls it through
// its chain, and it merely passes on until it is installed again.
//
// Tag makes the nesting count of each chain its own; give each chain its
// own tag (a type local to its file). Lock-free: the callback side runs on
// Allegro's input thread.

#include <atomic>

template <typename Tag, typename Callback>
class HookChain {
public:
   // Main thread only. Puts ours in hook. The pointer found there is kept to
   // be called after ours unless it is ours already, or a program's callback
   // the chain calls already (a program that chained the same callback
   // again over ours). Calling it again with ours in place changes nothing.
   void Install(Callback& hook, Callback ours) {
      if (hook != ours && !Holds(hook)) {
         const int n = count.load();
         if (n == MAX_LINKS) {
            // More installs over the program's own callbacks than any program
            // makes: the program's chain stays in place, and ours works
            // wherever it leads to ours.
            passing_only.store(false);
            return;
         }
         // The entry is in place before Allegro's thread can reach it.
         links[n].store(hook);
         count.store(n + 1);
      }
      hook = ours;
      passing_only.store(false);
   }

   // Main thread only. Puts back the pointer ours found at its last install
   // if the hook still holds ours. If a program chained over ours meanwhile,
   // its chain stays as it is (cutting ours out would cut out what the
   // program calls after its own). Either way, while the chain still holds
   // pointers ours found, a program's callback among them may still call
   // ours: it then only passes on.
   void Remove(Callback& hook, Callback ours) {
      int n = count.load();
      if (hook == ours) {
         hook = n > 0 ? links[n - 1].load() : nullptr;
         if (n > 0) {
            count.store(--n);
         }
      }
      passing_only.store(n > 0);
   }

   // Held by the callback for the length of its call.
   class Link {
   public:
      explicit Link(const HookChain& chain) : depth(Depth()++) {
         if (depth == 0) {
            // One length for the whole walk along the chain, so that an
            // install or removal on the main thread meanwhile does not
            // shift the entries under it.
            Top() = chain.count.load();
            own_turn = !chain.passing_only.load();
         }
         const int index = Top() - 1 - depth;
         has_next = index >= 0;
         next = has_next ? chain.links[index].load() : nullptr;
      }
      ~Link() { --Depth(); }
      Link(const Link&) = delete;
      Link& operator=(const Link&) = delete;

      // The library's own work is done in this call.
      bool OwnTurn() const { return own_turn; }
      // The chain goes on past this call: to Next(), or, where that is
      // null, to the end of the program's chain.
      bool HasNext() const { return has_next; }
      Callback Next() const { return next; }

   private:
      const int depth;
      bool own_turn = false;
      bool has_next = false;
      Callback next = nullptr;
   };

private:
   static_assert(std::atomic<Callback>::is_always_lock_free, "the callback must not take a lock");

   // Installs over a program's callback, without a removal between.
   static const int MAX_LINKS = 16;

   bool Holds(Callback callback) const {
      const int n = count.load();
      for (int i = 0; i < n; ++i) {
         if (callback != nullptr && links[i].load() == callback) {
            return true;
         }
      }
      return false;
   }

   static int& Depth() {
      static thread_local int depth = 0;
      return depth;
   }
   static int& Top() {
      static thread_local int top = 0;
      return top;
   }

   std::atomic<Callback> links[MAX_LINKS] = {};
   std::atomic<int> count{0};
   std::atomic<bool> passing_only{false};
};

#endif
