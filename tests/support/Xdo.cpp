#include "support/Xdo.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "support/Command.h"

void Pause(double seconds) {
   std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

namespace {

int XdoWords(std::vector<std::string> words) {
   words.insert(words.begin(), "xdotool");
   return RunCommand(words, true);
}

}  // namespace

int Xdo(const std::string& args) {
   std::istringstream split(args);
   std::vector<std::string> words;
   for (std::string word; split >> word;) {
      words.push_back(word);
   }
   return XdoWords(words);
}

namespace {

// The "NAME=value" lines that xdotool prints with --shell, as numbers.
std::map<std::string, int> XdoShellValues(std::vector<std::string> words) {
   std::map<std::string, int> values;
   words.insert(words.begin(), "xdotool");
   std::string output;
   CommandOutput(words, output);
   std::istringstream lines(output);
   for (std::string line; std::getline(lines, line);) {
      const std::string::size_type equals = line.find('=');
      if (equals != std::string::npos) {
         values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
      }
   }
   return values;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
   return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Not xdotool's own --sync: it waits for the window without end, and a
// program that crashed would hang the test instead of failing it.
void PointerAt(const std::string& title, int x, int y) {
   const auto start = std::chrono::steady_clock::now();
   const double limit = 10.0;
   while (XdoWords({"search", "--name", "^" + title + "$", "mousemove", "--window", "%1", std::to_string(x),
                    std::to_string(y)}) != 0) {
      if (SecondsSince(start) >= limit) {
         std::fprintf(stderr, "PointerAt: no window '%s' within %g s\n", title.c_str(), limit);
         return;
      }
      Pause(0.05);
   }
}

bool WaitForPointerPlaced(const std::string& title, double seconds) {
   const auto start = std::chrono::steady_clock::now();
   std::map<std::string, int> window;
   while (SecondsSince(start) < seconds) {
      window = XdoShellValues({"search", "--name", "^" + title + "$", "getwindowgeometry", "--shell"});
      if (window.count("WIDTH") && window.count("HEIGHT")) {
         const int centre_x = window["X"] + window["WIDTH"] / 2;
         const int centre_y = window["Y"] + window["HEIGHT"] / 2;
         std::map<std::string, int> pointer = XdoShellValues({"getmouselocation", "--shell"});
         if (pointer["X"] == centre_x && pointer["Y"] == centre_y) {
            return true;
         }
      }
      Pause(0.02);
   }
   std::fprintf(stderr, "WaitForPointerPlaced: the pointer did not reach the centre of window '%s' within %g s\n",
                title.c_str(), seconds);
   return false;
}

void Chord(const std::vector<std::string>& modifiers, const std::string& key) {
   std::string keys;
   for (const std::string& m : modifiers) {
      keys += m + "+";
   }
   Xdo("key " + keys + key);
   // A chord that clicks a spring button (the plot window's hidden save
   // button) leaves it down until a quarter second after the key is let go,
   // and the same chord before then only holds it down: wait that out, so
   // that chords can follow one another.
   Pause(0.5);
}

void Drag(const std::string& title, const std::vector<std::pair<int, int>>& path) {
   Xdo("mousedown 1");
   Pause(0.2);
   for (const auto& point : path) {
      PointerAt(title, point.first, point.second);
      Pause(0.2);
   }
   Xdo("mouseup 1");
}

bool DoubleClick(int delay_ms) {
   return XdoWords({"click", "--repeat", "2", "--delay", std::to_string(delay_ms), "1"}) == 0;
}

void PressKey(const std::string& key) {
   Xdo("key " + key);
}

bool WaitForFile(const std::string& path, double seconds) {
   // A PNG file ends with the empty IEND chunk: its length, type and CRC.
   static const char kEnd[] = "\0\0\0\0IEND\xAE\x42\x60\x82";
   const std::string end(kEnd, sizeof(kEnd) - 1);
   const auto start = std::chrono::steady_clock::now();
   while (SecondsSince(start) < seconds) {
      std::ifstream file(path, std::ios::binary | std::ios::ate);
      if (file && file.tellg() >= static_cast<std::streamoff>(end.size())) {
         std::string last(end.size(), '\0');
         file.seekg(-static_cast<std::streamoff>(end.size()), std::ios::end);
         if (file.read(&last[0], static_cast<std::streamsize>(last.size())) && last == end) {
            return true;
         }
      }
      Pause(0.02);
   }
   return false;
}

bool TypeText(const std::string& text, int delay_ms) {
   return XdoWords({"type", "--delay", std::to_string(delay_ms), "--", text}) == 0;
}

bool TapKey(const std::string& key, int times, int delay_ms) {
   return XdoWords({"key", "--repeat", std::to_string(times), "--delay", std::to_string(delay_ms), key}) == 0;
}
