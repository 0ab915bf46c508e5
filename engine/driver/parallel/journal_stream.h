// An output stream whose every write becomes one entry of a task's journal: the console and
// the report of an element explored beside others.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

#include "driver/parallel/ordered_runner.h"

namespace dravo::parallel {

class JournalBuf : public std::streambuf {
 public:
  JournalBuf(int channel, bool urgent) : channel_(channel), urgent_(urgent) {}
  void attach(Journal* journal) { journal_ = journal; }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    journal_->append(channel_, std::string(s, static_cast<std::size_t>(n)), urgent_);
    return n;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    journal_->append(channel_, std::string(1, traits_type::to_char_type(c)), urgent_);
    return c;
  }

 private:
  int channel_;
  bool urgent_;
  Journal* journal_ = nullptr;
};

// The stream lets the cancellation of the task (TaskCancelled) through instead of swallowing
// it into its state.
class JournalStream : public std::ostream {
 public:
  // urgent: see Journal::append (the console, whose lines show the progress, is urgent).
  JournalStream(int channel, bool urgent) : std::ostream(nullptr), buf_(channel, urgent) {
    rdbuf(&buf_);
    exceptions(std::ios::badbit);
  }
  void attach(Journal* journal) {
    buf_.attach(journal);
    clear();
  }

 private:
  JournalBuf buf_;
};

}  // namespace dravo::parallel
