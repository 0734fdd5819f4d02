#include <cstdio>

#include <allegro.h>

int main() {
   std::fprintf(stderr, "The evaluator is not built yet.\n");
   return 1;
}
END_OF_MAIN()
