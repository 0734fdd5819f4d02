#ifndef CORE_TALVENERROR_H
#define CORE_TALVENERROR_H

#include <exception>
#include <string>

// The library's one exception. Its text goes to the log stream the moment
// the object is made, thrown or not.
class TalvenError : public std::exception {
public:
   std::string message;

   explicit TalvenError(const char* text);
   explicit TalvenError(const std::string& text);
   ~TalvenError() override = default;

   const char* what() const noexcept override;
};

#endif
