// A stream buffer that passes everything on to another one and counts the lines written, so
// that the results can name the line of the report where an element or a block starts.
#pragma once

#include <algorithm>
#include <streambuf>

namespace dravo {

class LineCountingBuffer : public std::streambuf {
 public:
  explicit LineCountingBuffer(std::streambuf* sink) : sink_(sink) {}
  // Two independent marks: one for an element, one for a block inside it.
  enum Mark { Element = 0, Block = 1 };
  // Starts looking for the next line that holds text (a character other than a blank).
  void mark(Mark m) { firstText_[m] = 0; }
  // The 1-based line of the first text written since mark(m), 0 when none was.
  long firstTextLine(Mark m) const { return firstText_[m]; }
  // The 1-based line being written.
  long line() const { return line_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    see(&ch, 1);
    return sink_->sputc(ch);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    see(s, n);
    return sink_->sputn(s, n);
  }
  int sync() override { return sink_->pubsync(); }

 private:
  void see(const char* s, std::streamsize n) {
    if (firstText_[Element] != 0 && firstText_[Block] != 0) {  // only the lines to count
      line_ += std::count(s, s + n, '\n');
      return;
    }
    for (std::streamsize i = 0; i < n; ++i) {
      if (s[i] == '\n')
        ++line_;
      else if (s[i] != ' ')
        for (long& f : firstText_)
          if (f == 0) f = line_;
    }
  }
  std::streambuf* sink_;
  long line_ = 1;       // the line being written
  long firstText_[2] = {0, 0};
};

}  // namespace dravo
