// The survey command on a thread of its own: its lines go through a stream buffer that hands
// each finished line to the script's side, its records are analysed by analyse() in this
// process (no engine program is started).
#include "survey_stream.h"

#include <clocale>
#include <locale.h>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <utility>

#include <pybind11/pybind11.h>

#include "app/survey/survey.h"
#include "app/survey/survey_command.h"
#include "app/survey/survey_options.h"
#include "app/survey/survey_services.h"
#include "interruptible.h"

namespace py = pybind11;

namespace dravo::python {

namespace {

// Lines written and not yet taken by the script, at most.
constexpr std::size_t LINES_WAITING = 64;

// The survey's output, cut into lines for SurveyStream::push.
class LineBuffer : public std::streambuf {
 public:
  explicit LineBuffer(SurveyStream& stream) : stream_(stream) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) {
      if (s[i] != '\n') {
        line_ += s[i];
        continue;
      }
      if (!stream_.push(std::move(line_))) return i;  // stopped: the write fails
      line_.clear();
    }
    return n;
  }

 private:
  SurveyStream& stream_;
  std::string line_;
};

// The "C" conventions for numbers on this thread, whatever the script set with
// locale.setlocale: the survey reads its reals with strtof.
class ClassicNumbers {
 public:
  ClassicNumbers() : classic_(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE))) {
    if (classic_) previous_ = uselocale(classic_);
  }
  ~ClassicNumbers() {
    if (!classic_) return;
    uselocale(previous_);
    freelocale(classic_);
  }
  ClassicNumbers(const ClassicNumbers&) = delete;
  ClassicNumbers& operator=(const ClassicNumbers&) = delete;

 private:
  locale_t classic_;
  locale_t previous_ = nullptr;
};

// The last line of a text with its line end.
std::string lastLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const auto end = text.rfind('\n');
  return end == std::string::npos ? text : text.substr(end + 1);
}

}  // namespace

SurveyStream::SurveyStream(std::vector<std::string> arguments) {
  {  // a bad argument is refused here, before anything runs
    const ClassicNumbers classic;
    const auto parsed = survey::parseSurveyArguments(arguments);
    if (const auto* usage = std::get_if<survey::UsageError>(&parsed))
      throw std::invalid_argument(usage->message);
  }
  worker_ = std::thread([this, arguments = std::move(arguments)] {
    int status = 0;
    std::ostringstream messages;
    try {
      const ClassicNumbers classic;
      LineBuffer buffer(*this);
      std::ostream lines(&buffer);
      status = survey::runSurveyCommand(arguments, survey::engineServices(&cancel_), lines,
                                        messages, &cancel_);
    } catch (...) {
      const std::lock_guard<std::mutex> lock(mutex_);
      failure_ = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
    messages_ = messages.str();
    finished_ = true;
    changed_.notify_all();
  });
}

SurveyStream::~SurveyStream() { close(); }

bool SurveyStream::push(std::string line) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return lines_.size() < LINES_WAITING || stop_; });
  if (stop_) return false;
  lines_.push_back(std::move(line));
  changed_.notify_all();
  return true;
}

void SurveyStream::close() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    cancel_ = -1;  // the records under way end at their next region
    changed_.notify_all();
  }
  if (worker_.joinable()) worker_.join();
}

std::optional<std::string> SurveyStream::next() {
  try {
    waitInterruptibly(mutex_, changed_, [this] { return !lines_.empty() || finished_; });
  } catch (...) {
    const py::gil_scoped_release released;
    close();
    throw;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!lines_.empty()) {
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    changed_.notify_all();
    return line;
  }
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  if (stop_) return std::nullopt;  // closed: whatever the survey said of its stop
  if (status_ == static_cast<int>(survey::SurveyStatus::BadCommandLine))
    throw std::invalid_argument(messages_.substr(0, messages_.find('\n')));
  if (status_ == static_cast<int>(survey::SurveyStatus::Failed))
    throw std::runtime_error(lastLine(messages_));
  return std::nullopt;
}

}  // namespace dravo::python
